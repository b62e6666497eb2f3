/*
 * Lists the statements that create the tables and indexes, meant to run from first to last because
 * each index needs its table. IF NOT EXISTS lets them run again on every start.
 */
#pragma once
// The tables, in SQL that SQLite and PostgreSQL both take.
namespace web::schema {

// UNIQUE on name_key turns a second registration of a key into a conflict.
inline constexpr const char* tables[] = {
    "CREATE TABLE IF NOT EXISTS names ("
    " guid TEXT PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, created BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS messages ("
    " guid TEXT NOT NULL, message TEXT NOT NULL, sent BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS messages_by_guid ON messages (guid)",
    "CREATE TABLE IF NOT EXISTS spam_reports ("
    " reporter TEXT NOT NULL, name TEXT NOT NULL, reported_guid TEXT NOT NULL, message TEXT NOT NULL,"
    " reported BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS spam_reports_by_guid ON spam_reports (reported_guid, reported)",
    "CREATE TABLE IF NOT EXISTS blocks (guid TEXT PRIMARY KEY, blocked_until BIGINT NOT NULL)",
};

} // namespace web::schema
