// Placeholder until the control lands.
namespace platform::ui {
void RegisterSpinClass() {}
}  // namespace platform::ui
