// Placeholder until the control lands.
namespace platform::ui {
void RegisterSliderClass() {}
}  // namespace platform::ui
