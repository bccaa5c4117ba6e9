// Placeholder until the control lands.
namespace platform::ui {
void RegisterDateTimeClasses() {}
}  // namespace platform::ui
