// Opening the product page from the player bar's Title button.
#pragma once

// Hands the product page address to the desktop's opener; false when there is no address (a build
// without one) or the opener could not be started.
bool OpenProductPage();
