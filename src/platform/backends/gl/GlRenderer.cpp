#include "platform/backends/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/backends/gl/GlOverlay.h"
#include "platform/backends/gl/GlShader.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MipLevel.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/ScenePictures.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
namespace {

// The three tones of a box come from the direction its face turns to on screen. These are the
// view-space normals of a box's +X, +Y and -Z faces in an assembly's standard orientation, so a
// box at rest shows exactly its material's three colours, and a turning box blends them.
constexpr Vector3 kRightAxis{0.70710678f, 0.5f, -0.5f};
constexpr Vector3 kTopAxis{-0.70710678f, 0.5f, -0.5f};
constexpr Vector3 kFrontAxis{0.0f, -0.70710678f, -0.70710678f};
// How far the rim colour covers a corner (rim weight 1); edges (weight ~0.7) get most of it.
constexpr float kRimStrength = 0.55f;

constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aRim;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uRightAxis;
uniform vec3 uTopAxis;
uniform vec3 uFrontAxis;
out vec3 vTones;
out vec2 vUv;
out float vRim;
void main() {
  // The view-space normal in the basis of the three axes: interpolating it is the same as
  // interpolating the normal, and the pixels need no more than its squared components.
  vec3 n = uNormalMatrix * aNormal;
  vTones = vec3(dot(n, uRightAxis), dot(n, uTopAxis), dot(n, uFrontAxis));
  vUv = aUv;
  vRim = aRim;
  gl_Position = uProjection * uModelView * vec4(aPosition, 1.0);
}
)";

// Each kind of thing has a shader of its own (KIND: 0 a box, three tones by the view-space normal
// and the rim; 1 one flat colour; 2 a sprite, its picture premultiplied times the tint), and a box
// one with its outline smoothed (SMOOTH_EDGES): a software renderer runs every branch of a shader
// for every pixel, so one shader for all kinds made each pay for the others. The output is
// premultiplied.
constexpr const char* kFragmentShader = R"(in vec3 vTones;
in vec2 vUv;
in float vRim;
uniform vec4 uColor;
uniform vec3 uFrontColor;
uniform vec3 uTopColor;
uniform vec3 uRightColor;
uniform vec3 uRimColor;
uniform vec3 uViewZ;
uniform float uRimStrength;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
#if KIND == 0
  // The axes are orthonormal, so the squared components over their sum weigh the three tones by
  // the unit normal, and uViewZ (the view's z axis in their basis) gives its z.
  float len2 = max(dot(vTones, vTones), 1e-8);
  vec3 w = vTones * vTones / len2;
  vec3 c = uRightColor * w.x + uTopColor * w.y + uFrontColor * w.z;
  float rim = smoothstep(0.05, 1.0, vRim) * uRimStrength;
#if SMOOTH_EDGES
  // Without multisampling the outline is smoothed here: a box's rounded edge turns away from
  // the (orthographic) camera, which looks along +z, so how far the surface still faces it,
  // over how fast that changes from pixel to pixel, is how much of the pixel it covers.
  float facing = -dot(vTones, uViewZ) * inversesqrt(len2);
  float cover = clamp(facing / max(fwidth(facing), 1e-4), 0.0, 1.0);
#else
  float cover = 1.0;
#endif
  oColor = vec4(mix(c, uRimColor, rim) * cover, cover);
#elif KIND == 1
  oColor = vec4(uColor.rgb * uColor.a, uColor.a);
#else
  // The quad's picture reads the right way round when seen looking along the sprite's forward
  // axis (+Z), as the art's quad is made; from the other side it shows mirrored.
  vec4 t = texture(uTexture, vUv);
  oColor = vec4(t.rgb * uColor.rgb * uColor.a, t.a * uColor.a);
#endif
}
)";

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  // The part of the art quad that shows the picture, when that is well short of the whole quad
  // (vao 0 otherwise); made on the first draw in a scene, not while the overlay has its own
  // vertex array bound.
  GpuMesh shown;
  bool shownMade = false;
};

enum class DrawKind { Box = 0, Flat = 1, Sprite = 2 };

// One variant of the scene shader and where its uniforms are.
struct SceneProgram {
  GLuint id = 0;
  GLint uModelView = -1, uProjection = -1, uNormalMatrix = -1, uColor = -1, uFrontColor = -1, uTopColor = -1,
        uRightColor = -1, uRimColor = -1, uRightAxis = -1, uTopAxis = -1, uFrontAxis = -1, uViewZ = -1,
        uRimStrength = -1, uTexture = -1;
};

// The variants: a box, a box with smoothed outlines, a flat colour, a sprite.
enum { kBoxProgram, kSmoothBoxProgram, kFlatProgram, kSpriteProgram, kProgramCount };

// Builds a variant of the scene shader; its id is 0 with the reason in *error when it fails.
SceneProgram BuildSceneProgram(int variant, std::string* error) {
  const int kind = variant == kFlatProgram ? 1 : variant == kSpriteProgram ? 2 : 0;
  const std::string source = "#define KIND " + std::to_string(kind) + "\n#define SMOOTH_EDGES " +
                             (variant == kSmoothBoxProgram ? "1" : "0") + "\n" + kFragmentShader;
  SceneProgram p;
  p.id = BuildProgram(kVertexShader, source.c_str(), "the scene shader", error);
  if (!p.id) return p;
  auto uniform = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  p.uModelView = uniform("uModelView");
  p.uProjection = uniform("uProjection");
  p.uNormalMatrix = uniform("uNormalMatrix");
  p.uColor = uniform("uColor");
  p.uFrontColor = uniform("uFrontColor");
  p.uTopColor = uniform("uTopColor");
  p.uRightColor = uniform("uRightColor");
  p.uRimColor = uniform("uRimColor");
  p.uRightAxis = uniform("uRightAxis");
  p.uTopAxis = uniform("uTopAxis");
  p.uFrontAxis = uniform("uFrontAxis");
  p.uViewZ = uniform("uViewZ");
  p.uRimStrength = uniform("uRimStrength");
  p.uTexture = uniform("uTexture");
  return p;
}

// One thing to draw this frame.
struct DrawItem {
  Matrix4 model;
  const GpuMesh* mesh = nullptr;
  GLuint texture = 0;
  DrawKind kind = DrawKind::Flat;
  Color color;  // flat colour, or the sprite's tint times its material colour
  Color front, top, right, rim;
  float viewDepth = 0;
  int sortingOrder = 0;
  bool transparent = false;
};


// The upper 3x3 of m, inverted and transposed: takes normals through a non-uniform scale.
// False when the matrix is singular (an object scaled to nothing), which draws nothing anyway.
bool NormalMatrix(const Matrix4& m, float out[9]) {
  const float a = m.m[0], b = m.m[4], c = m.m[8];
  const float d = m.m[1], e = m.m[5], f = m.m[9];
  const float g = m.m[2], h = m.m[6], i = m.m[10];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) return false;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  // The inverse is adj / det with adj = cofactors transposed; its transpose is cofactors / det.
  // Column-major for GL: column k holds row k of the cofactor matrix.
  const float k = 1.0f / det;
  const float cof[9] = {A, D, G, B, E, H, C, F, I};  // cof[col*3+row]: the transposed inverse
  for (int n = 0; n < 9; ++n) out[n] = cof[n] * k;
  return true;
}

float Determinant3(const Matrix4& m) {
  return m.m[0] * (m.m[5] * m.m[10] - m.m[9] * m.m[6]) - m.m[4] * (m.m[1] * m.m[10] - m.m[9] * m.m[2]) +
         m.m[8] * (m.m[1] * m.m[6] - m.m[5] * m.m[2]);
}

// Depth is cleared with the stencil that usually shares its buffer: the renderer uses no stencil,
// and clearing depth alone makes a software renderer keep each pixel's stencil byte, reading the
// whole buffer back.
constexpr GLbitfield kClearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

Color Multiply(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }

Color Scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

GLuint UploadTexture(const Image& image, bool anisotropy) {
  // Premultiplied, and bottom row first: a sprite's uv (0, 0) is the picture's bottom-left.
  std::vector<std::uint8_t> pixels(image.rgba.size());
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* src = image.Pixel(0, image.height - 1 - y);
    std::uint8_t* dst = &pixels[static_cast<std::size_t>(y) * image.width * 4];
    for (int x = 0; x < image.width; ++x) {
      const unsigned a = src[x * 4 + 3];
      for (int k = 0; k < 3; ++k) dst[x * 4 + k] = static_cast<std::uint8_t>((src[x * 4 + k] * a + 127) / 255);
      dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
    }
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Mipmaps made here rather than by glGenerateMipmap, which a software driver runs as draws
  // whose shaders it compiles first (a tenth of a second on the first frame).
  int w = image.width, h = image.height;
  for (GLint level = 1; w > 1 || h > 1; ++level) {
    pixels = NextMipLevel(pixels, w, h, &w, &h);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Symbols sit on faces turned about 45 degrees from the view; anisotropic filtering keeps them sharp.
  if (anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f);
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}

GpuMesh UploadMesh(const MeshData& data) {
  GpuMesh gpu;
  std::vector<float> vertices;
  vertices.reserve(data.VertexCount() * 9);
  for (std::size_t i = 0; i < data.VertexCount(); ++i) {
    const Vector3 p = data.positions[i], n = data.normals[i];
    const Vector2 uv = data.uvs[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, data.rim[i]});
  }
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 9 * sizeof(float);
  auto attribute = [&](GLuint index, GLint size, int offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset * sizeof(float))));
  };
  attribute(0, 3, 0);
  attribute(1, 3, 3);
  attribute(2, 2, 6);
  attribute(3, 1, 8);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(data.indices.size());
  return gpu;
}

void DeleteMesh(GpuMesh& m) {
  if (!m.vao) return;
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  glDeleteVertexArrays(1, &m.vao);
  m = {};
}

// How far, in texels of the full picture, filtering reaches from a picture's last visible texel
// while the sampled mipmap level is at most kShownMaxLevel: a level-L texel is the mean of 2^L x 2^L
// texels and bilinear filtering reads one texel further, so 1.5 * 2^L texels, 6 at level 2.
constexpr int kShownMaxLevel = 2;
constexpr float kShownMargin = 8.0f;

// The octagon, in uv, around every texel of `image` that is not fully transparent, grown by the
// filter's reach; in the art quad's plane (its position is uv - 0.5), as a fan. Empty when it
// would be most of the quad anyway.
MeshData ShownPart(const Image& image) {
  MeshData mesh;
  mesh.name = "shown part";
  // Bounds of u, v, u + v and u - v over the visible texels' centres; uv (0, 0) is the bottom-left.
  float lo[4] = {1e9f, 1e9f, 1e9f, 1e9f}, hi[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (image.Pixel(x, y)[3] == 0) continue;
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width);
      const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
      const float k[4] = {u, v, u + v, u - v};
      for (int i = 0; i < 4; ++i) lo[i] = std::min(lo[i], k[i]), hi[i] = std::max(hi[i], k[i]);
    }
  if (lo[0] > hi[0]) return mesh;  // nothing shows; the quad draws nothing either
  const float mu = kShownMargin / static_cast<float>(image.width), mv = kShownMargin / static_cast<float>(image.height);
  const float grow[4] = {mu, mv, mu + mv, mu + mv};
  for (int i = 0; i < 4; ++i) lo[i] -= grow[i], hi[i] += grow[i];
  std::vector<Vector2> poly = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Cut the unit square by each bound in turn: keep where a*u + b*v lies on the inner side of c.
  auto cut = [&poly](float a, float b, float c, float side) {
    std::vector<Vector2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
      const float fp = side * (a * p.x + b * p.y - c), fq = side * (a * q.x + b * q.y - c);
      if (fp >= 0) out.push_back(p);
      if ((fp >= 0) != (fq >= 0)) out.push_back(p + (q - p) * (fp / (fp - fq)));
    }
    poly = std::move(out);
  };
  const float axes[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    cut(axes[i][0], axes[i][1], lo[i], 1.0f);
    cut(axes[i][0], axes[i][1], hi[i], -1.0f);
  }
  float area = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
    area += p.x * q.y - q.x * p.y;
  }
  if (poly.size() < 3 || std::fabs(area) * 0.5f > 0.9f) return mesh;
  for (Vector2 uv : poly) {
    mesh.positions.push_back({uv.x - 0.5f, uv.y - 0.5f, 0.0f});
    mesh.normals.push_back({0, 0, -1});
    mesh.uvs.push_back(uv);
    mesh.faces.push_back(MeshFace::NegZ);
    mesh.rim.push_back(0.0f);
  }
  for (std::uint32_t i = 1; i + 1 < poly.size(); ++i) mesh.indices.insert(mesh.indices.end(), {0, i, i + 1});
  return mesh;
}

// The mipmap level a sprite's picture of `texels` across is sampled at, from how many texels one
// pixel steps over (the largest of the two screen directions); under an orthographic camera it
// is the same all over the sprite. `mvp` takes the art quad to clip space, the screen is
// width x height pixels.
float SampledLevel(const Matrix4& mvp, int width, int height, int texels) {
  const Vector3 o = mvp.MultiplyPoint({-0.5f, -0.5f, 0}), a = mvp.MultiplyPoint({0.5f, -0.5f, 0}),
                b = mvp.MultiplyPoint({-0.5f, 0.5f, 0});
  // Pixels per unit of u and of v.
  const float ux = (a.x - o.x) * 0.5f * static_cast<float>(width), uy = (a.y - o.y) * 0.5f * static_cast<float>(height);
  const float vx = (b.x - o.x) * 0.5f * static_cast<float>(width), vy = (b.y - o.y) * 0.5f * static_cast<float>(height);
  const float det = ux * vy - vx * uy;
  if (std::fabs(det) < 1e-12f) return 1e9f;  // seen edge on
  // The inverse: uv per pixel along the screen's x and y.
  const float dudx = vy / det, dvdx = -uy / det, dudy = -vx / det, dvdy = ux / det;
  const float step = std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy)) * static_cast<float>(texels);
  return step > 0 ? std::log2(step) : -1e9f;
}

}  // namespace

struct GlRenderer::Impl {
  explicit Impl(std::unique_ptr<RenderAssets> source) : assets(std::move(source)), overlay(*assets) {}

  std::unique_ptr<RenderAssets> assets;
  SceneProgram programs[kProgramCount];
  // The program in use while a camera's things are drawn, so that it changes only between kinds.
  const SceneProgram* current = nullptr;
  std::map<std::string, GpuMesh> meshes;
  std::map<std::string, GpuTexture> textures;
  std::set<std::string> reported;
  GlOverlay overlay;  // after the assets, which it reads
  bool smoothEdges = false;
  GlFrameStats stats;
  bool anisotropy = false;
  // The engine of the frame being drawn: scene pictures are sprites it holds.
  Engine* engine = nullptr;
  std::map<std::string, std::uint64_t> pictureVersions;
  std::function<void(const char*)> passEnd;
  // The overlay's quad (0..1 in x and y, laid out as the meshes are) and the picture of its plain
  // colour quads: white, with mipmaps, so that they are sampled as the sprites are.
  GpuMesh overlayQuad;
  GLuint white = 0;

  void PassEnd(const char* pass) {
    if (!passEnd) return;
    glFinish();
    passEnd(pass);
  }

  ~Impl() {
    // The context may be gone already when the owner tears down in the wrong order; GL calls
    // then do nothing harmful, but only make them while a context is current.
    for (auto& [name, m] : meshes) DeleteMesh(m);
    DeleteTextures();
    DeleteMesh(overlayQuad);
    if (white) glDeleteTextures(1, &white);
    for (const SceneProgram& p : programs)
      if (p.id) glDeleteProgram(p.id);
  }

  void ReportOnce(const std::string& what) {
    if (reported.insert(what).second) std::fprintf(stderr, "cubepress: %s; it is not drawn\n", what.c_str());
  }

  const GpuMesh* Mesh(const std::string& name) {
    auto it = meshes.find(name);
    if (it != meshes.end()) return it->second.vao ? &it->second : nullptr;
    GpuMesh& gpu = meshes[name];
    const MeshData* data = assets->Mesh(name);
    if (!data) {
      ReportOnce("no mesh \"" + name + "\"");
      return nullptr;
    }
    gpu = UploadMesh(*data);
    return &gpu;
  }

  const GpuMesh& OverlayQuadMesh() {
    if (overlayQuad.vao) return overlayQuad;
    MeshData quad;
    quad.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.normals.assign(4, {0, 0, -1});
    quad.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.rim.assign(4, 0.0f);
    quad.indices = {0, 1, 2, 0, 2, 3};
    overlayQuad = UploadMesh(quad);
    return overlayQuad;
  }

  GLuint WhiteTexture() {
    if (!white) {
      Image image(4, 4);
      std::fill(image.rgba.begin(), image.rgba.end(), std::uint8_t{255});
      white = UploadTexture(image, false);
    }
    return white;
  }

  GLuint Texture(const std::string& name) {
    const GpuTexture* t = SpriteTexture(name);
    return t ? t->id : 0;
  }

  // The sprite's picture uploaded, or null when there is none (yet).
  GpuTexture* SpriteTexture(const std::string& name) {
    if (name.compare(0, std::string(ScenePictures::kSpritePrefix).size(), ScenePictures::kSpritePrefix) == 0)
      return PictureTexture(name);
    auto it = textures.find(name);
    if (it != textures.end()) return it->second.id ? &it->second : nullptr;
    GpuTexture& gpu = textures[name];
    const Image* image = assets->Sprite(name);
    if (!image) {
      ReportOnce("no sprite \"" + name + "\"");
      return nullptr;
    }
    gpu.id = UploadTexture(*image, anisotropy && !smoothEdges);
    gpu.width = image->width;
    gpu.height = image->height;
    return &gpu;
  }

  // A scene picture: none until it is made, uploaded again when it is made anew.
  GpuTexture* PictureTexture(const std::string& name) {
    std::uint64_t version = 0;
    const Image* image = engine ? engine->service<ScenePictures>().FromSprite(name, &version) : nullptr;
    if (!image) return nullptr;
    GpuTexture& gpu = textures[name];
    if (gpu.id && pictureVersions[name] == version) return &gpu;
    if (gpu.id) glDeleteTextures(1, &gpu.id);
    gpu.id = UploadTexture(*image, anisotropy);
    gpu.width = image->width;
    gpu.height = image->height;
    gpu.shownMade = true;  // a scene picture is opaque all over
    pictureVersions[name] = version;
    return &gpu;
  }

  const GpuMesh* ShownMesh(const std::string& name, GpuTexture& texture) {
    if (!texture.shownMade) {
      texture.shownMade = true;
      if (const Image* image = assets->Sprite(name)) {
        const MeshData shown = ShownPart(*image);
        if (!shown.indices.empty()) texture.shown = UploadMesh(shown);
      }
    }
    return texture.shown.vao ? &texture.shown : nullptr;
  }

  void DeleteTextures() {
    for (auto& [name, t] : textures) {
      glDeleteTextures(1, &t.id);
      DeleteMesh(t.shown);
    }
    textures.clear();
  }

  void DrawCameras(Engine& engine, int width, int height);
  // The cameras' view at twice the size (times the zoom) into a framebuffer of its own, read back,
  // its middle cut out and halved (each pixel the mean of four), so that a small picture has
  // smooth edges. The bound framebuffer and the viewport are put back.
  // `frameWidth` x `frameHeight`: the frame's target, bound when this is called.
  bool MakePicture(Engine& engine, int width, int height, float zoom, int frameWidth, int frameHeight, Image* out);
  void Collect(Engine& engine, const Camera& camera, int width, int height, std::vector<DrawItem>& items);
  const SceneProgram& ProgramFor(DrawKind kind) const {
    if (kind == DrawKind::Flat) return programs[kFlatProgram];
    if (kind == DrawKind::Sprite) return programs[kSpriteProgram];
    return programs[smoothEdges ? kSmoothBoxProgram : kBoxProgram];
  }
  void Draw(const DrawItem& item, const Matrix4& view);
};

void GlRenderer::Impl::Collect(Engine& engine, const Camera& camera, int width, int height,
                               std::vector<DrawItem>& items) {
  const Transform& ct = camera.transform();
  const Vector3 camPos = ct.position(), camForward = ct.forward();
  const Matrix4 projection = camera.ProjectionMatrix(), view = camera.ViewMatrix();
  auto depthOf = [&](const Transform& t) { return Vector3::Dot(t.position() - camPos, camForward); };

  for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!r->isVisible()) continue;
    const GpuMesh* mesh = Mesh(r->mesh);
    if (!mesh) continue;
    DrawItem item;
    item.model = r->transform().LocalToWorldMatrix();
    item.mesh = mesh;
    item.viewDepth = depthOf(r->transform());
    const Material* m = r->sharedMaterial().get();
    const std::string kind = m ? m->shader() : "box";
    if (kind == "unlit" || kind == "sprite") {
      item.kind = DrawKind::Flat;
      item.color = m->color();
      item.transparent = item.color.a < 1.0f;
    } else if (m && m->HasProperty("_FrontColor")) {
      item.kind = DrawKind::Box;
      item.front = m->GetColor("_FrontColor");
      item.top = m->HasProperty("_TopColor") ? m->GetColor("_TopColor") : item.front;
      item.right = m->HasProperty("_RightColor") ? m->GetColor("_RightColor") : item.front;
      item.rim = m->HasProperty("_RimColor") ? m->GetColor("_RimColor") : item.top;
    } else {
      // Any other surface is shaded like a box from its main colour (a mesh without a material
      // shows plain white), so it still reads as a solid.
      item.kind = DrawKind::Box;
      const Color c = m ? m->color() : Color::White();
      item.top = c;
      item.front = Scaled(c, 0.92f);
      item.right = Scaled(c, 0.80f);
      item.rim = c;
    }
    items.push_back(item);
  }

  for (SpriteRenderer* s : engine.FindObjectsOfType<SpriteRenderer>()) {
    if (!s->isVisible()) continue;
    const Material* m = s->sharedMaterial().get();
    const Color tint = m ? Multiply(s->color, m->color()) : s->color;
    if (tint.a <= 0.0f) continue;
    const GpuMesh* quad = Mesh("quad");
    GpuTexture* texture = SpriteTexture(s->sprite);
    if (!quad || !texture) continue;
    DrawItem item;
    item.model = s->transform().LocalToWorldMatrix();
    // Only the part of the quad that shows the picture: the rest would blend in nothing but cost
    // a software renderer every pixel (the floor shadow's wide quad). Where the picture is drawn
    // small enough to be sampled from coarser mipmaps than the margin allows, the whole quad; a
    // level below that limit leaves room for how a driver rounds its level.
    item.mesh = quad;
    const GpuMesh* shown = ShownMesh(s->sprite, *texture);
    if (shown && SampledLevel(projection * view * item.model, width, height, std::max(texture->width, texture->height)) <=
                     static_cast<float>(kShownMaxLevel - 1))
      item.mesh = shown;
    item.texture = texture->id;
    item.kind = DrawKind::Sprite;
    item.color = tint;
    item.viewDepth = depthOf(s->transform());
    item.sortingOrder = s->sortingOrder;
    item.transparent = true;
    items.push_back(item);
  }
}

void GlRenderer::Impl::Draw(const DrawItem& item, const Matrix4& view) {
  const Matrix4 modelView = view * item.model;
  float normal[9];
  if (!NormalMatrix(modelView, normal)) return;
  const SceneProgram& p = ProgramFor(item.kind);
  if (current != &p) {
    glUseProgram(p.id);
    current = &p;
  }
  // A mirrored object (negative scale) turns its triangles the other way round.
  glFrontFace(Determinant3(item.model) < 0 ? GL_CCW : GL_CW);
  glUniformMatrix4fv(p.uModelView, 1, GL_FALSE, modelView.m);
  if (item.kind == DrawKind::Box) {
    glUniformMatrix3fv(p.uNormalMatrix, 1, GL_FALSE, normal);
    glUniform3f(p.uFrontColor, item.front.r, item.front.g, item.front.b);
    glUniform3f(p.uTopColor, item.top.r, item.top.g, item.top.b);
    glUniform3f(p.uRightColor, item.right.r, item.right.g, item.right.b);
    glUniform3f(p.uRimColor, item.rim.r, item.rim.g, item.rim.b);
  } else {
    glUniform4f(p.uColor, item.color.r, item.color.g, item.color.b, item.color.a);
  }
  if (item.kind == DrawKind::Sprite) glBindTexture(GL_TEXTURE_2D, item.texture);
  glBindVertexArray(item.mesh->vao);
  glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  if (item.kind == DrawKind::Box)
    ++stats.meshes;
  else if (item.kind == DrawKind::Sprite)
    ++stats.sprites;
  else
    ++stats.meshes;
}

bool IsSoftwareRenderer(std::string_view name) {
  for (std::string_view cpu : {"llvmpipe", "softpipe", "SwiftShader"})
    if (name.find(cpu) != std::string_view::npos) return true;
  return false;
}

GlRenderer::GlRenderer(std::unique_ptr<RenderAssets> assets) : impl_(std::make_unique<Impl>(std::move(assets))) {}

GlRenderer::~GlRenderer() = default;

const GlFrameStats& GlRenderer::lastFrame() const { return impl_->stats; }

void GlRenderer::SetPassEnd(std::function<void(const char* pass)> passEnd) { impl_->passEnd = std::move(passEnd); }


bool GlRenderer::Init(std::string* error) {
  Impl& d = *impl_;
  if (!GlContextUsable(error)) return false;
  for (int variant = 0; variant < kProgramCount; ++variant) {
    d.programs[variant] = BuildSceneProgram(variant, error);
    if (!d.programs[variant].id) return false;
  }
  d.anisotropy =
      GlHasExtension("GL_EXT_texture_filter_anisotropic") || GlHasExtension("GL_ARB_texture_filter_anisotropic");
  return true;
}

void GlRenderer::Clear(int width, int height, float r, float g, float b) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(r, g, b, 1.0f);
  glClear(kClearBits);
}

void GlRenderer::SetSmoothEdges(bool on) {
  Impl& d = *impl_;
  if (d.smoothEdges == on) return;
  d.smoothEdges = on;
  // Anisotropic filtering costs a software renderer more than the rest of the frame (the floor
  // shadow is a wide quad seen at a slant); the sprites are uploaded again without it.
  d.DeleteTextures();
}

bool GlRenderer::smoothEdges() const { return impl_->smoothEdges; }

void GlRenderer::Impl::DrawCameras(Engine& engine, int width, int height) {
  Impl& d = *this;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  std::vector<Camera*> cameras;
  for (Camera* c : engine.FindObjectsOfType<Camera>())
    if (c->enabled) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  if (cameras.empty()) {
    // Nothing looks at the scene: a plain dark screen rather than whatever was there before.
    glClearColor(0, 0, 0, 1);
    glClear(kClearBits);
  }

  std::vector<DrawItem> items;
  for (Camera* camera : cameras) {
    ++d.stats.cameras;
    const Color bg = camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(kClearBits);
    d.PassEnd("clear");

    items.clear();
    d.Collect(engine, *camera, width, height, items);
    const Matrix4 view = camera->ViewMatrix();
    const Matrix4 projection = camera->ProjectionMatrix();

    for (const SceneProgram& p : d.programs) {
      glUseProgram(p.id);
      glUniformMatrix4fv(p.uProjection, 1, GL_FALSE, projection.m);
      glUniform3f(p.uRightAxis, kRightAxis.x, kRightAxis.y, kRightAxis.z);
      glUniform3f(p.uTopAxis, kTopAxis.x, kTopAxis.y, kTopAxis.z);
      glUniform3f(p.uFrontAxis, kFrontAxis.x, kFrontAxis.y, kFrontAxis.z);
      glUniform3f(p.uViewZ, kRightAxis.z, kTopAxis.z, kFrontAxis.z);
      glUniform1f(p.uRimStrength, kRimStrength);
      glUniform1i(p.uTexture, 0);
    }
    d.current = &d.programs[kProgramCount - 1];
    glActiveTexture(GL_TEXTURE0);

    // Opaque things first, writing depth: in any order, or, with smoothed outlines, back to
    // front and blended, so that an outline's pixel mixes with what lies behind it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    std::vector<const DrawItem*> opaque;
    for (const DrawItem& item : items)
      if (!item.transparent) opaque.push_back(&item);
    if (d.smoothEdges) {
      std::stable_sort(opaque.begin(), opaque.end(),
                       [](const DrawItem* a, const DrawItem* b) { return a->viewDepth > b->viewDepth; });
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    for (const DrawItem* item : opaque) d.Draw(*item, view);
    d.PassEnd("opaque");

    // Transparent things back to front, then by sorting order; tested against depth, not writing it.
    std::vector<const DrawItem*> transparent;
    for (const DrawItem& item : items)
      if (item.transparent) transparent.push_back(&item);
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem* a, const DrawItem* b) {
      if (a->viewDepth != b->viewDepth) return a->viewDepth > b->viewDepth;
      return a->sortingOrder < b->sortingOrder;
    });
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawItem* item : transparent) {
      // Sprites show from both sides; flat see-through meshes keep their back faces culled.
      if (item->kind == DrawKind::Sprite)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      d.Draw(*item, view);
    }
    d.PassEnd("transparent");
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }
}

bool GlRenderer::Impl::MakePicture(Engine& engine, int width, int height, float zoom, int frameWidth,
                                   int frameHeight, Image* out) {
  const int w = std::max(width * 2, static_cast<int>(std::lround(static_cast<float>(width) * 2 * zoom)));
  const int h = std::max(height * 2, static_cast<int>(std::lround(static_cast<float>(height) * 2 * zoom)));
  const int left = (w - width * 2) / 2, bottom = (h - height * 2) / 2;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  // Drawn into the frame's own target where it fits, before the frame clears it: a software
  // renderer compiles its shader variants per target format, and a framebuffer of its own made
  // it compile the box and sprite variants again (a hitch of about 100 ms). A multisampled target
  // would smooth the picture differently, so that one and a target too small get a framebuffer.
  const bool inFrame = sampleBuffers == 0 && w <= frameWidth && h <= frameHeight;
  GLuint fbo = 0, buffers[2] = {0, 0};
  bool complete = true;
  if (!inFrame) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  std::vector<std::uint8_t> pixels;
  if (complete) {
    const GlFrameStats kept = stats;
    // A picture is not one of the frame's passes.
    std::function<void(const char*)> timing = std::move(passEnd);
    passEnd = nullptr;
    DrawCameras(engine, w, h);
    passEnd = std::move(timing);
    stats = kept;
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (!inFrame) {
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &fbo);
  }
  if (!complete) return false;
  *out = Image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // GL rows run from the bottom; the picture's from the top.
      const int sy = bottom + (height - 1 - y) * 2;
      std::uint8_t* dst = &out->rgba[out->Offset(x, y)];
      for (int k = 0; k < 3; ++k) {
        unsigned sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += pixels[(static_cast<std::size_t>(sy + dy) * w + left + x * 2 + dx) * 4 + k];
        dst[k] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
      dst[3] = 255;
    }
  return true;
}

void GlRenderer::Render(Engine& engine, int width, int height) {
  Impl& d = *impl_;
  d.stats = {};
  d.engine = &engine;
  ScenePictures& pictures = engine.service<ScenePictures>();
  pictures.SetMaker(true);
  for (const ScenePictures::Request& request : pictures.TakeRequests()) {
    Image picture;
    if (d.MakePicture(engine, request.width, request.height, request.zoom, width, height, &picture))
      pictures.Store(request.key, std::move(picture));
  }
  d.DrawCameras(engine, width, height);

  // The interface overlay, over every camera. Drawn by the sprite shader with the sprites' state,
  // at the near plane so that it passes the depth test everywhere: a software renderer compiles
  // a shader anew for every program and state it is drawn with, on first use, and a shader of the
  // overlay's own cost the first frame as much again as the sprites'.
  const SceneProgram& sprite = d.programs[kSpriteProgram];
  glUseProgram(sprite.id);
  d.current = &sprite;
  Matrix4 screen;
  screen.m[0] = 2.0f / static_cast<float>(std::max(width, 1));
  screen.m[5] = 2.0f / static_cast<float>(std::max(height, 1));
  screen.m[10] = 0.0f;
  screen.m[12] = -1.0f;
  screen.m[13] = -1.0f;
  screen.m[14] = -1.0f;
  glUniformMatrix4fv(sprite.uProjection, 1, GL_FALSE, screen.m);
  glUniform1i(sprite.uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(d.OverlayQuadMesh().vao);
  d.stats.widgets = d.overlay.Draw(
      engine, [&d](const std::string& name) { return d.Texture(name); },
      [&d, &sprite](unsigned texture, const Color& color, float x, float y, float w, float h) {
        Matrix4 place;
        place.m[0] = w;
        place.m[5] = h;
        place.m[12] = x;
        place.m[13] = y;
        glUniformMatrix4fv(sprite.uModelView, 1, GL_FALSE, place.m);
        glUniform4f(sprite.uColor, color.r, color.g, color.b, color.a);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : d.WhiteTexture());
        glDrawElements(GL_TRIANGLES, d.overlayQuad.indexCount, GL_UNSIGNED_INT, nullptr);
      });
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  d.PassEnd("overlay");
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glUseProgram(0);
  d.current = nullptr;
}

}  // namespace engine
