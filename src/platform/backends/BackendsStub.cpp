// Keeps the backends library non-empty while only headless code exists.
namespace engine::backends {
int BackendsLinked() { return 1; }
}  // namespace engine::backends
