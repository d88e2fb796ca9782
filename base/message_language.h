// The language of the messages the layers below the windows compose (a disc that is not found,
// an image that cannot be mounted, a system call's reason): Polish for the browser and the slide
// show, English for vexa-disc, which speaks English throughout. A program sets it once, at its
// start, before any message is made.
#pragma once

#include <string>

enum class TMessageLanguage { Polish, English };

void SetMessageLanguage(TMessageLanguage language);
TMessageLanguage MessageLanguage();

// The text for the program's language.
std::string Said(const std::string& polish, const std::string& english);
