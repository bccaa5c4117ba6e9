// Placeholder until the control lands.
namespace platform::ui {
void RegisterListBoxClass() {}
}  // namespace platform::ui
