#pragma once
#include <string>

// The shown text of a string-table key; empty when the key is missing.
std::string UiText(const std::string& key);
