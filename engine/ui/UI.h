// Every UI widget and the layout loader, for screens that use several.
#pragma once

#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutLoader.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/Widget.h"
