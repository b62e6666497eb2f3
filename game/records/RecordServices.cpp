/*
 * Holds one unowned pointer that Get dereferences unchecked: it starts at the built-in object and
 * a null Set puts it back, so a caller's object must outlive its use.
 */
#include "game/records/RecordServices.h"

namespace records {
namespace {

class StandIn final : public RecordServices {
public:
    std::string Text(std::string_view key) const override { return std::string(key); }
    bool IsLocalUserAuthenticated() const override { return false; }
    void SaveGame() override {}
};

StandIn gStandIn;
RecordServices* gServices = &gStandIn;

} // namespace

RecordServices& RecordServices::Get() { return *gServices; }
void RecordServices::Set(RecordServices* services) { gServices = services ? services : &gStandIn; }

} // namespace records
