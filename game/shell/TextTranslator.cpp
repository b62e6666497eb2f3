/*
 * Looks each text up once, in Awake; items without a label are skipped.
 */
#include "game/shell/TextTranslator.h"

#include "engine/ui/Text.h"
#include "game/shell/Translate.h"

void TextTranslator::Awake() {
    for (auto& item : items)
        if (item.text) item.text->text = Translate::Get(item.translationId);
}
