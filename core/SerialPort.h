#pragma once
// Serial port access: the port setting, opening and closing the port around
// each exchange, and the receive event.

namespace qzv {

// Takes the port number from the settings store and shows it in the "Settings" panel.
void Load_Port_Setting();

} // namespace qzv
