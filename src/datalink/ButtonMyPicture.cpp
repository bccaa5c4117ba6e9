/*
 * Defines only the button's runtime class; its drawing comes from CFaceButton.
 */
#include "src/datalink/ButtonMyPicture.h"

IMPLEMENT_DYNAMIC(CButtonMyPicture, CFaceButton)
