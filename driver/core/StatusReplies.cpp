/*
 * Turns a client's raw answer into an enum value the caller can switch on, keeping broken text
 * apart from sound text that asks for nothing.
 */
#include "StatusReplies.h"

#include <tinyxml2.h>

#include <cstring>

#include <rapidjson/document.h>

SessionCommand ParseSessionCommand(const char* text, std::size_t size, std::string* error) {
    tinyxml2::XMLDocument document;
    // The null test comes first, so Parse is not called without text.
    if (!text || document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        if (error) {
            const char* why = text ? document.ErrorStr() : "no text";
            *error = why ? why : "";
        }
        return SessionCommand::kParseError;
    }
    // Looks at the top level only; a sessioncommand nested in another element is not found.
    const tinyxml2::XMLElement* command = document.FirstChildElement("sessioncommand");
    if (!command) return SessionCommand::kNoCommandElement;
    const char* action = command->Attribute("action");
    return action && std::strcmp(action, "cancel") == 0 ? SessionCommand::kCancel : SessionCommand::kNone;
}

StatusReply ParseStatusReply(const std::string& reply) {
    rapidjson::Document document;
    document.Parse(reply.c_str(), reply.size());
    if (document.HasParseError()) return StatusReply::kParseError;
    // FindMember needs an object, and a bare number or array is valid JSON too.
    if (!document.IsObject()) return StatusReply::kNone;
    const auto status = document.FindMember("status");
    if (status == document.MemberEnd() || !status->value.IsString()) return StatusReply::kNone;
    // strcmp stops at a zero byte, so the length is compared as well: "canceling" followed by an
    // escaped zero and more text does not count.
    return std::strcmp(status->value.GetString(), "canceling") == 0 &&
                   status->value.GetStringLength() == std::strlen("canceling")
               ? StatusReply::kCanceling
               : StatusReply::kNone;
}
