// Placeholder until the control lands.
namespace platform::ui {
void RegisterProgressClass() {}
}  // namespace platform::ui
