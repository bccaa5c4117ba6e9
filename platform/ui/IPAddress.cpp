// Placeholder until the control lands.
namespace platform::ui {
void RegisterIPAddressClass() {}
}  // namespace platform::ui
