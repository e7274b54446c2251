/*
 * Writes the level's connection lines as a JSON fragment that starts with a comma, ready to follow
 * another member. Pieces joined directly or through others are first gathered into networks, and
 * each network is then written with its pieces, their ends and a flag that tells whether all ends
 * are joined. It reads the state the line manager holds at that moment.
 */
#include "app/ConnectionLinesDump.h"

#include <map>
#include <numeric>
#include <sstream>
#include <vector>

#include "features/connection/ConnectionLine.h"
#include "features/connection/ConnectionLineNode.h"
#include "features/connection/FeatureConnectionsLineManager.h"
#include "input/GuzikTouchBlock.h"
#include "platform/scene/GameObject.h"
#include "platform/trace/Trace.h"

namespace app {

namespace {

// Pieces are grouped by the joins of their ends, whichever of the two ends made the join.
std::vector<std::vector<ConnectionLine*>> Networks(const std::vector<ConnectionLine*>& pieces) {
  std::map<ConnectionLine*, size_t> index;
  for (size_t i = 0; i < pieces.size(); ++i) index[pieces[i]] = i;
  // Each piece starts as its own root and each join links two roots. With A, B, C at 0, 1, 2 and
  // joins A-B and B-C, parent[0] becomes 1 and parent[1] becomes 2, so all three find root 2.
  std::vector<size_t> parent(pieces.size());
  std::iota(parent.begin(), parent.end(), size_t{0});
  // Follows parents to the root and shortens the path as it goes, which changes no grouping.
  auto find = [&](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (ConnectionLine* piece : pieces)
    for (ConnectionLineNode* end : piece->nodes) {
      ConnectionLineNode* partner = end->IsConnected() ? end->GetConnectedNode() : nullptr;
      // A partner whose piece is not in the list merges nothing, though its end still counts as
      // joined.
      auto other = partner ? index.find(partner->GetConnectionLineParent()) : index.end();
      if (other != index.end()) parent[find(index[piece])] = find(other->second);
    }
  std::map<size_t, std::vector<ConnectionLine*>> groups;
  // Roots in the order of their first piece: the map would sort networks by root index, which
  // depends on how the joins were linked.
  std::vector<size_t> order;
  for (size_t i = 0; i < pieces.size(); ++i) {
    size_t root = find(i);
    if (groups.find(root) == groups.end()) order.push_back(root);
    groups[root].push_back(pieces[i]);
  }
  std::vector<std::vector<ConnectionLine*>> out;
  for (size_t root : order) out.push_back(groups[root]);
  return out;
}

const char* Flag(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string ConnectionLinesDump(const std::function<std::string(engine::GameObject&)>& pathOf) {
  FeatureConnectionsLineManager* manager = FeatureConnectionsLineManager::Get();
  if (!manager) return "";
  std::ostringstream out;
  out << ",\"connectionLines\":{\"networks\":[";
  bool firstNetwork = true;
  for (const std::vector<ConnectionLine*>& network : Networks(manager->connectionLines)) {
    // One open end anywhere makes the whole network open.
    bool closed = true;
    for (ConnectionLine* piece : network)
      for (ConnectionLineNode* end : piece->nodes) closed = closed && end->IsConnected();
    out << (firstNetwork ? "" : ",") << "{\"closed\":" << Flag(closed) << ",\"pieces\":[";
    firstNetwork = false;
    bool firstPiece = true;
    for (ConnectionLine* piece : network) {
      out << (firstPiece ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(piece->gameObject()))
          << ",\"terminator\":" << Flag(piece->isTerminator) << ",\"turns\":" << Flag(piece->isRotable)
          << ",\"visible\":" << Flag(piece->isVisible);
      if (GuzikTouchBlock* block = piece->guzikTouchBlock.get())
        out << ",\"blockOpen\":" << Flag(!block->isBlockMode) << ",\"blockConnected\":" << Flag(block->isConnected);
      out << ",\"ends\":[";
      firstPiece = false;
      bool firstEnd = true;
      for (ConnectionLineNode* end : piece->nodes) {
        ConnectionLineNode* partner = end->IsConnected() ? end->GetConnectedNode() : nullptr;
        out << (firstEnd ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(end->gameObject()))
            << ",\"joined\":" << (partner ? engine::JsonQuote(pathOf(partner->gameObject())) : "null") << "}";
        firstEnd = false;
      }
      out << "]}";
    }
    out << "]}";
  }
  out << "]}";
  return out.str();
}

}  // namespace app
