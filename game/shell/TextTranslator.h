#pragma once
// Fills a scene's labels from the dictionary when the scene loads.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

class TextTranslator : public engine::Component {
public:
    struct TextTranslatorItem {
        engine::Ref<engine::Text> text;
        std::string translationId;
    };
    std::vector<TextTranslatorItem> items;

    void Awake() override;
};
