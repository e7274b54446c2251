/*
 * Registers the managers of the order, math, jigsaw and arrow features, then the classes that take
 * values from level files. RegisterAllComponents runs this after RegisterCoreEnums, so the tables
 * for the shared enumerations are already in the registry.
 */
#include "content/registry/RegisterAll.h"
#include "core/EnumNames.h"
#include "features/arrow/FeatureArrowManager.h"
#include "features/arrow/GuzikArrow.h"
#include "features/arrow/LastTouchedArrow.h"
#include "features/jigsaw/FeatureJigsawManager.h"
#include "features/jigsaw/GuzikJigsaw.h"
#include "features/math/FeatureMathManager.h"
#include "features/math/GuzikMath.h"
#include "features/order/FratureOrderManager.h"
#include "features/order/GuzikOrder.h"

namespace content {

void RegisterFeatureRules(ComponentRegistry& registry) {
  using Sign = MathObject::MathObjectType;
  // The rules objects hold no level data: every field is filled before the first frame.
  registry.Register<FratureOrderManager>("FratureOrderManager");
  registry.Register<FeatureMathManager>("FeatureMathManager");
  registry.Register<FeatureJigsawManager>("FeatureJigsawManager");
  registry.Register<FeatureArrowManager>("FeatureArrowManager");

  // No name table is passed for orderType, unlike arrowType below, so any names it accepts have to
  // come from a table registered for its type.
  registry.Register<GuzikOrder>("GuzikOrder").Field("orderType", &GuzikOrder::orderType).Field("order", &GuzikOrder::order);
  // The sign names are listed in place and apply to this field alone: "Equals" gives Sign::Equals.
  // A new sign needs its own pair here before a file can name it.
  registry.Register<GuzikMath>("GuzikMath")
      .Field("number", &GuzikMath::number)
      .Field("sign", &GuzikMath::sign,
             {{"Plus", Sign::Plus}, {"Minus", Sign::Minus}, {"Equals", Sign::Equals}, {"Number", Sign::Number},
              {"None", Sign::None}});
  registry.Register<GuzikJigsaw>("GuzikJigsaw").Field("type", &GuzikJigsaw::type);
  registry.Register<GuzikArrow>("GuzikArrow")
      .Field("arrowType", &GuzikArrow::arrowType, EnumNameTable<EGuzikArrowType>())
      .Field("skip", &GuzikArrow::skip)
      .Field("isStartingArrow", &GuzikArrow::isStartingArrow);
  registry.Register<LastTouchedArrow>("LastTouchedArrow");
}

}  // namespace content
