// Placeholder until the control lands.
namespace platform::ui {
void RegisterComboBoxClass() {}
}  // namespace platform::ui
