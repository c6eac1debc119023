// Readable names for the binding table's parts, as the settings file writes them and the
// options screen shows them: "F2", "Mouse Right", "Pad Start", "Alt+Enter"; "fire", "quick_save";
// "game", "menu". Every name reads back to what it was made from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/bindings.h"

std::string InputName(const TInput& input);
// Case is not significant, nor are the spaces around the name.
std::optional<TInput> InputFromName(std::string_view name);

std::string ActionName(TActionKind action);
std::optional<TActionKind> ActionFromName(std::string_view name);

std::string ContextName(TInputContext context);
std::optional<TInputContext> ContextFromName(std::string_view name);
