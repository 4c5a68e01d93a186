#include "app/CommandLine.h"

#include "core/Format.h"

namespace app {

std::string CommandLine::usage() {
    return "usage: tablorix-client [--settings FILE] [--prefs FILE] [--log FILE] [--assets DIR]\n"
           "                       [--headless] [--script FILE|-] [--bot] [--run-seconds S]\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--settings") { if (!value(c.settingsFile)) return std::nullopt; }
        else if (a == "--prefs") { if (!value(c.prefsFile)) return std::nullopt; }
        else if (a == "--log") { if (!value(c.logFile)) return std::nullopt; }
        else if (a == "--script") { if (!value(c.scriptFile)) return std::nullopt; }
        else if (a == "--assets") { if (!value(c.assetsDir)) return std::nullopt; }
        else if (a == "--headless") c.headless = true;
        else if (a == "--bot") c.bot = true;
        else if (a == "--run-seconds") {
            std::string s;
            if (!value(s)) return std::nullopt;
            auto v = core::parseDecimal(s);
            if (!v || *v <= 0) {
                error = "--run-seconds needs a positive number";
                return std::nullopt;
            }
            c.runSeconds = *v;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace app
