// libFuzzer target for the web service's form posts: the body parsed as cpp-httplib parses a
// posted form, then answered by every endpoint over a fresh in-memory store. Properties: each
// answer is one the game's panels read; a name registered is the name looked up; the name and
// message rules give back text they accept unchanged, with no markup in a shown message; valid
// UTF-8 decodes and encodes to itself. Seeds: fuzz/corpus/web_form_fuzz; dictionary fuzz/web.dict.
#include "fuzz/FuzzCheck.h"
#include "server/web/MessageRules.h"
#include "server/web/NameRules.h"
#include "server/web/SqliteStorage.h"
#include "server/web/Utf8.h"
#include "server/web/WebService.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

using namespace web;

namespace {

const std::vector<std::string> kBlockList = {"spamword", "Frechheit", "垃圾"};

void CheckRules(const std::string& text) {
    if (auto decoded = DecodeUtf8(text); decoded && EncodeUtf8(*decoded) != text) Broken("UTF-8 does not round-trip");
    const NameCheck name = NameRules::Check(text);
    if (name.verdict == NameCheck::Verdict::Good) {
        const NameCheck again = NameRules::Check(name.name);
        if (again.verdict != NameCheck::Verdict::Good || again.name != name.name || again.key != name.key)
            Broken("a good name is not good as stored: " + name.name);
    }
    static const MessageRules rules(kBlockList);
    const MessageCheck message = rules.Check(text);
    if (message.verdict == MessageCheck::Verdict::Good) {
        if (message.text.find_first_of("<>") != std::string::npos) Broken("markup in a shown message");
        const MessageCheck again = rules.Check(message.text);
        if (again.verdict != MessageCheck::Verdict::Good || again.text != message.text)
            Broken("a shown message is not good as shown: " + message.text);
    }
}

void Expect(const std::string& answer, std::set<std::string> allowed, const char* endpoint) {
    if (!allowed.count(answer)) Broken(std::string(endpoint) + " answered \"" + answer + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    Form form;
    httplib::detail::parse_query_text(body, form);
    for (const auto& [key, value] : form) CheckRules(value);

    SqliteStorage storage(":memory:");
    WebOptions options;
    options.blockList = kBlockList;
    options.clock = [] { return 1.7e9; };
    WebService service(storage, options);
    const std::string address = "192.0.2.1";

    const std::string registered = service.Register(form, address);
    Expect(registered, {"ok", "1", "2", "3", "400"}, "register");
    const std::string name = service.GetName(form, address);
    if (name != "ok" && name != "400" && name.size() <= 3) Broken("get_name answered \"" + name + "\"");
    if (name.size() > 3 && NameRules::Check(name).name != name) Broken("get_name gave a name the rules refuse");
    const std::string sent = service.SendMessage(form, address);
    if (sent.rfind("ok", 0) == 0) {
        if (sent.find_first_of("<>") != std::string::npos) Broken("send_message showed markup");
    } else {
        Expect(sent, {"1", "2", "400"}, "send_message");
    }
    Expect(service.ReportSpam(form, address), {"ok", "400"}, "spam");

    // What registered is what a lookup by the same id finds.
    auto guid = form.find("guid");
    auto wanted = form.find("name");
    if (registered == "ok" && guid != form.end() && wanted != form.end()) {
        Form lookup{{"get_name", "get_name"}, {"guid", guid->second}};
        if (service.GetName(lookup, address) != NameRules::Check(wanted->second).name)
            Broken("the name looked up is not the name registered");
    }
    return 0;
}
