/*
 * Builds the service settings by laying two optional files over the built-in defaults. A missing
 * file leaves its settings as they are, while JSON that is unreadable or of the wrong shape stops
 * loading with an exception. The JSON is read first, with its limits handed to a stricter reader
 * that refuses unknown names, and the block list follows.
 */
#include "server/web/WebConfig.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <utility>

namespace web {

namespace {

void ReadLimits(const nlohmann::json& j, Limits& l) {
    // Ties each JSON name to the field it sets. Limits absent from the file keep their current
    // values.
    const std::pair<const char*, Rate*> names[] = {
        {"nameLookupPerGuid", &l.nameLookupPerGuid}, {"nameLookupPerAddress", &l.nameLookupPerAddress},
        {"messagePerGuid", &l.messagePerGuid},       {"messagePerAddress", &l.messagePerAddress},
        {"registerPerGuid", &l.registerPerGuid},     {"registerPerAddress", &l.registerPerAddress},
        {"reportPerGuid", &l.reportPerGuid},         {"reportPerAddress", &l.reportPerAddress},
    };
    for (const auto& [key, value] : j.items()) {
        Rate* rate = nullptr;
        for (const auto& [name, r] : names)
            if (key == name) rate = r;
        if (!rate) throw std::runtime_error("web.json: unknown limit \"" + key + "\"");
        // Zero requests is accepted and makes the limiter refuse everything. Seconds must be above
        // zero because the refill divides by it.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number() ||
            value[0].get<double>() < 0 || value[1].get<double>() <= 0)
            throw std::runtime_error("web.json: limit \"" + key + "\" must be [requests, seconds]");
        *rate = Rate{value[0].get<double>(), value[1].get<double>()};
    }
}

} // namespace

WebConfig LoadWebConfig(const std::string& dataDir) {
    WebConfig config;
    if (std::ifstream in(dataDir + "/web.json"); in) {
        // With exceptions turned off, a syntax error comes back as a discarded value and is tested
        // below.
        const auto j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw std::runtime_error("web.json is not a JSON object");
        try {
            config.postgres = j.value("postgres", std::string());
            // Passing the current value as fallback keeps the default when the key is absent. A
            // value of an unusable type, such as a string here, throws and is reworded below.
            config.postgresConnections = j.value("postgresConnections", config.postgresConnections);
            config.options.workerThreads = j.value("workerThreads", config.options.workerThreads);
            config.options.maxBodyBytes = j.value("maxBodyBytes", config.options.maxBodyBytes);
            config.options.timeoutSeconds = j.value("timeoutSeconds", config.options.timeoutSeconds);
            if (j.contains("limits")) ReadLimits(j.at("limits"), config.options.limits);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(std::string("web.json: ") + e.what());
        }
    }
    if (std::ifstream in(dataDir + "/blocklist.txt"); in) {
        for (std::string line; std::getline(in, line);) {
            // Files with Windows line endings leave a carriage return, which would otherwise
            // become part of the blocked word.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] != '#') config.options.blockList.push_back(line);
        }
    }
    return config;
}

} // namespace web
