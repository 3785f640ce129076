/*
 * Registers the interface components by name, each with a table that ties field names to C++
 * members. The names are separate strings, so renaming a member in C++ leaves the registered name
 * as it was. Everything happens in one function that has to be called before these types are
 * looked up by name.
 */
#include "engine/canvas/CanvasTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/SafeArea.h"
#include "engine/canvas/Text.h"
#include "engine/render/RenderCodecs.h"

namespace engine {

void RegisterCanvasTypes() {
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // repeated calls register nothing twice.
    static const bool done = [] {
        RegisterComponent<Canvas>("Canvas")
            .Field("renderMode", &Canvas::renderMode)
            .Field("worldCamera", &Canvas::worldCamera)
            .Field("planeDistance", &Canvas::planeDistance)
            .Field("sortingOrder", &Canvas::sortingOrder);
        RegisterComponent<CanvasScaler>("CanvasScaler")
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
        // These five values are also the ones a canvas layout records for each element to detect
        // changes.
        RegisterComponent<RectTransform>("RectTransform")
            .Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
        // Registered without fields: only its presence on a node is described.
        RegisterComponent<SafeArea>("SafeArea");
        // Colour and raycastTarget are listed for Image and again for Text, so a new graphic type
        // needs its own entries for them.
        RegisterComponent<Image>("Image")
            .Field("color", &Image::color)
            .Field("raycastTarget", &Image::raycastTarget)
            .Field("sprite", &Image::sprite)
            .Field("preserveAspect", &Image::preserveAspect);
        RegisterComponent<Text>("Text")
            .Field("color", &Text::color)
            .Field("raycastTarget", &Text::raycastTarget)
            .Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("outlineColor", &Text::outlineColor)
            .Field("outlineWidth", &Text::outlineWidth);
        RegisterComponent<Button>("Button")
            .Field("interactable", &Button::interactable)
            .Field("targetGraphic", &Button::targetGraphic)
            .Field("normalColor", &Button::normalColor)
            .Field("pressedColor", &Button::pressedColor)
            .Field("disabledColor", &Button::disabledColor);
        // The value itself is unused; it only gives the static something to hold.
        return true;
    }();
    (void)done;
}

} // namespace engine
