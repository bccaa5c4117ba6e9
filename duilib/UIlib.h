#pragma once
// The whole kit in one include, for the windows built on it.

#include "duilib/UIBase.h"
#include "duilib/UIBuilder.h"
#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"
#include "duilib/UIControl.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"
#include "duilib/UIWindow.h"
