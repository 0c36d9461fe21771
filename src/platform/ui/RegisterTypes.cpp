/*
 * Hands the widget behaviours to the type registry in one call. Graphic and Selectable are not in
 * the list; Image, ScrollBar and Slider take in their fields through inherit in their own bind.
 */
#include "platform/ui/RegisterTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoadingScreen.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::ui {

void registerTypes(TypeRegistry& types) {
    types.add<Button, Canvas, CanvasGroup, Image, LoadingScreen, Minimap, ScrollBar, ScrollView, Slider, Text,
              WidgetRect>();
}

}  // namespace furrow::ui
