// StatusReplies: reading what an automation client answers: its response
// file (XML, element "sessioncommand", attribute "action") and the
// job-status receiver's JSON reply (member "status").
#pragma once

#include <cstddef>
#include <string>

enum class SessionCommand { kNone, kCancel, kParseError, kNoCommandElement };
// `error` receives the parser's description after a parse error.
SessionCommand ParseSessionCommand(const char* text, std::size_t size, std::string* error);

enum class StatusReply { kNone, kCanceling, kParseError };
StatusReply ParseStatusReply(const std::string& reply);
