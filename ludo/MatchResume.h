#pragma once
// A match the server reports for this user while another screen shows (after a restart the
// menu or the sign-in is up when MATCH_STATE, or the result missed while away, arrives): the
// match screen opens with the reported match and applies it there.

#include "core/JsonView.h"

namespace ludo {

// Opens the match screen for a MATCH_STATE or WINNER envelope, or for another event of the match
// kept from before a restart (KeptMatch); anything else is ignored.
void resumeReportedMatch(const core::JsonView& envelope);
void followKeptMatch(const core::JsonView& envelope);

}  // namespace ludo
