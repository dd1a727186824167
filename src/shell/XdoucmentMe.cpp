/*
 * Reads the units catalogue once at start and traces the unit count, then each name in document
 * order. Each failed step throws, so a missing resource, a parse error and an incomplete unit all
 * end in the one log line of the catch block.
 */
#include "shell/XdoucmentMe.h"

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/text/Xml.h"
#include "shell/Trace.h"

namespace cb {

namespace {
constexpr const char* kCatalogue = "xml/UnitsData";
}

// The cb:: prefix is needed: a plain Trace would find this member instead of the free function.
void XdoucmentMe::Trace(std::string_view line) { cb::Trace(TraceTXT, line); }

void XdoucmentMe::Start() {
    try {
        auto text = Resources::LoadText(kCatalogue);
        if (!text) throw std::runtime_error("no such resource");
        std::string error;
        auto doc = XmlDocument::parse(text->text, &error);
        if (!doc) throw std::runtime_error(error);
        auto units = doc->root().children("Unit");
        Trace(std::to_string(units.size()));
        for (const XmlNode& unit : units) {
            XmlNode name = unit.child("U_Name");
            // Lines already traced stay. With three units and no name in the second, the trace
            // shows "3" and the first name before the error is logged.
            if (!name) throw std::runtime_error("a Unit without U_Name");
            Trace(name.value());
        }
    } catch (const std::exception& e) {
        Log::debug(std::string("XdoucmentMe: cannot read ") + kCatalogue + ": " + e.what());
    }
}

void XdoucmentMe::writeState(Json& out) const { out["TraceTXT"] = TraceTXT ? Json(TraceTXT->text) : Json(); }

}  // namespace cb
