#pragma once
// The finish button: shows the picture of the chosen finish and steps through the finishes the
// racer level has opened.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class Sprite;
} // namespace engine

class MaterialPick : public engine::Component {
public:
    engine::Ref<engine::Image> materialImage;
    std::vector<std::shared_ptr<engine::Sprite>> materials; // one picture per finish
    int paintsOpened = 1;
    engine::UIEvent<int> onMaterialClicked;

    // How many finishes a racer level has opened.
    static int OpenedAt(int level);
    int GetMaterial() const { return material_; }
    void SetMaterial(int m);
    void Clicked();
    // Forgets every listener, counts the finishes opened, then shows or hides the button's image.
    void Activate(bool activate);

private:
    int material_ = 0;
};
