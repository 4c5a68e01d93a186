#pragma once
// Stand-in for the analytics services: every event becomes one JSON line in a file (the
// setting TABLORIX_ANALYTICS_FILE, or the file given by the app) and stays in memory for the run.

#include <string>
#include <vector>

namespace analytics {

struct RecordedEvent {
    std::string name;
    std::string value;
    int amount = 0;
};

class AnalyticsSink {
public:
    static void record(const std::string& name, const std::string& value, int amount);
    static void setFile(const std::string& path);  // empty: memory only
    static const std::string& file();
    static const std::vector<RecordedEvent>& recorded();
    static void clear();  // forgets the recorded events (tests)
};

}  // namespace analytics
