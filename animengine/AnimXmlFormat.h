#pragma once

// Reading and writing the animation XML (FORMAT.md); internal to the library.

#include <memory>
#include <string>
#include <vector>

#include "HBhvBehaviorManager.h"

namespace NS_AnimEngine {

class HUtilityXMLGenerator;

namespace AnimXml {

extern const char kRootName[];

void Write(HUtilityXMLGenerator& generator, const std::vector<std::unique_ptr<HBhvBehaviorManager>>& managers,
           int current, const std::string& version, const std::string& build);

enum class ParseResult { Ok, NotAnimation, Bad };
// Parses the text into new managers; error tells what was wrong.
ParseResult Parse(const char* bytes, std::size_t size,
                  std::vector<std::unique_ptr<HBhvBehaviorManager>>& managers, int& current,
                  std::string& error);

}  // namespace AnimXml
}  // namespace NS_AnimEngine
