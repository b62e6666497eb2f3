#pragma once
// Where the web service keeps names, messages, spam reports and blocks. Ids reach it
// normalised (lower case), names trimmed with their lower-case key. Every call may throw
// StorageError; the service answers that as server trouble.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace web {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Registration {
    Registered,   // the name is now this player's
    AlreadyTheirs, // the player already holds exactly this name
    Taken,        // another player holds a name with the same key
    HasOtherName, // the player already holds a different name
};

struct SpamReport {
    std::string reporter;     // id of the player who reported
    std::string name;         // the reported player's name, as sent
    std::string reportedGuid; // empty when no player holds that name
    std::string message;
    std::int64_t time = 0;    // seconds since 1970
};

class Storage {
public:
    virtual ~Storage() = default;

    virtual std::optional<std::string> NameOf(const std::string& guid) = 0;
    virtual std::optional<std::string> GuidOfName(const std::string& key) = 0;
    virtual Registration Register(const std::string& guid, const std::string& name, const std::string& key,
                                  std::int64_t time) = 0;

    virtual void AddMessage(const std::string& guid, const std::string& text, std::int64_t time) = 0;
    virtual std::vector<std::string> MessagesOf(const std::string& guid) = 0;

    virtual void AddSpamReport(const SpamReport& report) = 0;
    // How many different players other than itself reported `guid` at `since` or later.
    virtual int ReportersOf(const std::string& guid, std::int64_t since) = 0;

    virtual void BlockUntil(const std::string& guid, std::int64_t until) = 0;
    // The end of the player's block in seconds since 1970, 0 when never blocked.
    virtual std::int64_t BlockedUntil(const std::string& guid) = 0;
};

} // namespace web
