/*
 * Keeps one picked colour in step across the strip, the HSV square, sliders, presets and hex
 * field. Start() paints the textures and hooks listeners, and each listener ends in apply(), which
 * stores the colour, refreshes the other controls and fires the event. Source tells apply() where
 * the change came from, so that control is not overwritten. Hue, saturation and value are stored
 * beside the RGB colour because grey and black cannot give them back.
 */
#include "platform/ui/ColorPicker.h"

#include <cmath>
#include <cstdio>

#include "platform/resources/Sprite.h"
#include "platform/resources/Texture.h"
#include "platform/scene/Element.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiGeometry.h"

namespace cb {
namespace {

constexpr int kHueWidth = 180;
constexpr int kHsvSize = 48;

// Splits the hue circle into six sectors, with f the position inside one. Hue 0.5 at full
// saturation and value gives x = 3, f = 0, p = 0 and q = 1, so case 3 returns cyan.
Color fromHsv(float h, float s, float v) {
    h = h - std::floor(h);
    float x = h * 6;
    // A tiny negative hue can round to exactly 1 after wrapping, making x 6; the modulo sends it
    // back to sector 0.
    int i = int(x) % 6;
    float f = x - std::floor(x);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

// Hue, saturation and value; the hue is kept when the colour has none (grey).
void toHsv(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Grey leaves h as the caller passed it, so h must be initialised.
    if (d <= 0) return;
    float hh;
    if (mx == c.r)
        hh = (c.g - c.b) / d;
    else if (mx == c.g)
        hh = 2 + (c.b - c.r) / d;
    else
        hh = 4 + (c.r - c.g) / d;
    h = hh / 6;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives hh = -0.5 and h = -0.083, which
    // wraps to 0.917.
    if (h < 0) h += 1;
}

uint8_t byteOf(float v) { return uint8_t(std::lround(clamp01(v) * 255)); }

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Writes one opaque RGBA pixel, four bytes each, row after row. There is no bounds check, so x and
// y must lie inside the texture.
void put(Texture& t, int x, int y, Color c) {
    uint8_t* p = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
    p[0] = byteOf(c.r);
    p[1] = byteOf(c.g);
    p[2] = byteOf(c.b);
    p[3] = 255;
}

}  // namespace

std::string ColorPicker::toHex(Color c) {
    // Six digits and the terminating zero need seven bytes.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byteOf(c.r), byteOf(c.g), byteOf(c.b));
    return buf;
}

std::optional<Color> ColorPicker::parseHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The length is checked after the "#" is dropped and before any digit is indexed.
    if (text.size() != 6) return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i)
        if ((v[i] = hexDigit(text[size_t(i)])) < 0) return std::nullopt;
    // Two digits make a byte: "#FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
    return Color::rgba8(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
}

void ColorPicker::setColor(Color c) { apply(c, Source::Code); }

void ColorPicker::apply(Color c, Source from) {
    c = {clamp01(c.r), clamp01(c.g), clamp01(c.b), 1};
    bool changed = !(c == color_);
    color_ = c;
    // A field pick has already set the three HSV values. Deriving them again from RGB would reset
    // saturation to 0 as soon as the pointer reached black.
    if (from != Source::Field) {
        float oldHue = hue_;
        toHsv(c, hue_, saturation_, value_);
        // The square's pixels depend on the hue alone, so other changes need no repaint.
        if (hue_ != oldHue) paintHsvField();
    }
    if (Image* p = preview.get()) p->color = color_;
    if (from != Source::Sliders) {
        // Setting without notifying keeps the slider listener from calling apply() again.
        if (Slider* s = redSlider.get()) s->SetValueWithoutNotify(c.r);
        if (Slider* s = greenSlider.get()) s->SetValueWithoutNotify(c.g);
        if (Slider* s = blueSlider.get()) s->SetValueWithoutNotify(c.b);
    }
    // The field keeps what is being typed into it.
    if (from != Source::Hex)
        if (InputField* f = hexField.get()) f->SetTextWithoutNotify(toHex(c));
    // color_ is already stored here, so a listener that sets the same colour again does not fire a
    // second event.
    if (changed && started_) onValueChanged.Invoke(color_);
}

void ColorPicker::paintHsvField() {
    if (!hsvTexture_) return;
    Texture& t = *hsvTexture_;
    // Rows run top to bottom: the top row is full value.
    for (int y = 0; y < kHsvSize; ++y)
        for (int x = 0; x < kHsvSize; ++x)
            put(t, x, y, fromHsv(hue_, float(x) / (kHsvSize - 1), 1 - float(y) / (kHsvSize - 1)));
    // The pixels are rewritten in place, so the version marks the change while the texture object
    // stays the same.
    ++t.version;
}

void ColorPicker::pickOnField(PointerEventData& e, bool hsv) {
    Image* field = hsv ? hsvField.get() : colorField.get();
    if (!field) return;
    Vec2 local;
    if (!screenToLocal(field->go(), e.screenPosition, local)) return;
    Rect r = field->go().localRect();
    if (r.width <= 0 || r.height <= 0) return;
    // Clamping lets a drag that leaves the field keep picking along its edge.
    float u = clamp01((local.x - r.x) / r.width), v = clamp01((local.y - r.y) / r.height);
    if (hsv) {
        saturation_ = u;
        value_ = v;
    } else {
        // fromHsv() wraps hue 1 to 0, so the right end of the strip is held just below 1.
        hue_ = std::min(u, 0.9999f);
        paintHsvField();
        // A grey takes the new hue at full strength, so a tap on the strip always shows it.
        if (saturation_ <= 0) saturation_ = 1;
        if (value_ <= 0) value_ = 1;
    }
    apply(fromHsv(hue_, saturation_, value_), Source::Field);
}

void ColorPicker::Start() {
    // The controls may outlive the picker: their listeners hold it by reference.
    Ref<ColorPicker> me(this);
    if (Image* f = colorField.get()) {
        hueTexture_ = std::make_shared<Texture>(kHueWidth, 1, std::vector<uint8_t>(size_t(kHueWidth) * 4));
        // Dividing by the width stops the last column at 179/180, short of repeating the red of
        // column 0.
        for (int x = 0; x < kHueWidth; ++x) put(*hueTexture_, x, 0, fromHsv(float(x) / kHueWidth, 1, 1));
        f->sprite = std::make_shared<Sprite>(hueTexture_);
        f->color = Color::white();
        auto* trigger = f->go().add<EventTrigger>();
        trigger->onPointerDown.AddListener([me](PointerEventData& e) {
            if (ColorPicker* p = me.get()) p->pickOnField(e, false);
        });
        trigger->onDrag.AddListener([me](PointerEventData& e) {
            if (ColorPicker* p = me.get()) p->pickOnField(e, false);
        });
    }
    if (Image* f = hsvField.get()) {
        hsvTexture_ = std::make_shared<Texture>(kHsvSize, kHsvSize, std::vector<uint8_t>(size_t(kHsvSize) * kHsvSize * 4));
        f->sprite = std::make_shared<Sprite>(hsvTexture_);
        f->color = Color::white();
        auto* trigger = f->go().add<EventTrigger>();
        trigger->onPointerDown.AddListener([me](PointerEventData& e) {
            if (ColorPicker* p = me.get()) p->pickOnField(e, true);
        });
        trigger->onDrag.AddListener([me](PointerEventData& e) {
            if (ColorPicker* p = me.get()) p->pickOnField(e, true);
        });
    }
    for (Slider* s : {redSlider.get(), greenSlider.get(), blueSlider.get()})
        if (s)
            s->onValueChanged.AddListener([me](float) {
                ColorPicker* p = me.get();
                if (!p) return;
                // Starting from the current colour leaves a channel without a slider unchanged.
                Color c = p->color_;
                if (Slider* r = p->redSlider.get()) c.r = r->value();
                if (Slider* g = p->greenSlider.get()) c.g = g->value();
                if (Slider* b = p->blueSlider.get()) c.b = b->value();
                p->apply(c, Source::Sliders);
            });
    for (auto& ref : presets)
        if (Button* b = ref.get()) {
            // The listener holds the button by Ref and reads its image's colour at click time, so
            // a later recolouring of the preset counts.
            Ref<Button> self = ref;
            b->onClick.AddListener([me, self] {
                Button* button = self.get();
                ColorPicker* p = me.get();
                if (button && p)
                    if (auto* img = button->go().get<Image>()) p->apply(img->color, Source::Code);
            });
        }
    if (InputField* f = hexField.get()) {
        // Room for "#" and six digits.
        f->characterLimit = 7;
        f->onValueChanged.AddListener([me](const std::string& text) {
            ColorPicker* p = me.get();
            if (auto c = parseHex(text); c && p) p->apply(*c, Source::Hex);
        });
    }
    // The square is painted explicitly because apply() repaints only on a hue change, and the
    // starting hue may equal the stored one.
    toHsv(color_, hue_, saturation_, value_);
    paintHsvField();
    // started_ is still false, so filling the controls fires no onValueChanged.
    apply(color_, Source::Code);
    started_ = true;
}

void ColorPicker::writeState(Json& out) const {
    out["color"] = color_;
    out["hex"] = toHex(color_);
}

}  // namespace cb
