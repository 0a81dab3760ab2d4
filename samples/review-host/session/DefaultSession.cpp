// The text of the built-in review session.
#include "session/DefaultSession.h"

namespace demo {

namespace {

// Kept as a raw string so that the quotes need no escaping. In the notes, \n therefore reaches the
// session language as a backslash and an n, which it turns into a line break inside quotes. The
// text begins right behind the opening bracket, so its first line is the first comment and not an
// empty line. A closing bracket directly followed by a quote would end the literal early, so no
// session line may contain that pair.
constexpr std::wstring_view kSession = LR"(# A review of the level 1 plan: six markups, a reply, two rounds of status
# and notes with the document saved and opened again between them, a deletion
# and its undo, the report, also as CSV, and a second reviewer's copy merged
# in, with a summary page and web annotations. The labels ascend in the order
# of creation, as the report orders by creation time and then by label. Each
# reviewer speaks for the markups they make and change, so that the history
# headers name who wrote each entry.
reviewer alice
create door "Rectangle Cloud" "Door swing clashes with duct" alice "D-101" "Level 1 plan" type Cloud
reviewer bob
create duct "Polygon Cloud" "Duct route too low" bob "M-204" "Level 1 plan" type Cloud
reviewer carol
create width "Length Measurement" "Escape corridor width 1.20 m" carol "A-12" "Level 1 plan" type Measurement
reviewer bob
create reply "Text" "Re: door swing" bob "D-101-R1" "Level 1 plan" parent door type Text
reviewer alice
create glazing "RectangleHighlighter" "Specify the glazing" alice "A-31" "North elevation" type Highlighter
reviewer dave
create approval "Stamp" "Tender approval" dave "S-1" "Title block" type Stamp

# First round: the door goes to review, the duct raises a question. A status
# change is announced twice: once for the status, once for the history that it
# rewrites.
reviewer alice
status door "For Review"
notes door "[alice  round 1]\nTurn the door swing or move the duct."
reviewer bob
status duct Question
history door

# The round ends: the document is saved, and opened again for the next one.
# What each markup's history held is now its kept history.
save level-1-review.json
open level-1-review.json

# Second round: the reply settles it, and the door is done.
reviewer bob
put reply Label "Re: door swing - door turned"
reviewer alice
status door Done
reviewer bob
status duct Done
reviewer dave
status approval Approved
show door
list reply other

# A measurement drawn by mistake is picked and deleted, then brought back.
reviewer carol
select width
delete width
undo
show width

# A stray stroke is drawn and taken back at once.
create stroke "Freehand" "scribble" carol "X-1" "Level 1 plan"
undo

# Where the review stands: both rounds are in the histories; the report is
# also written as CSV.
history duct
markups
report
export level-1-review.csv
save level-1-review.json

# A second reviewer, erin, has worked on a copy of the same document: she asks
# about the glazing and adds a markup of her own.
open level-1-review.json
reviewer erin
status glazing Question
notes glazing "[erin  round 2]\nWhich glass: laminated or toughened?"
create vent "Polygon Cloud" "Vent grille missing" erin "M-310" "Level 1 plan" type Cloud
save level-1-review-erin.json

# The lead goes on with the first copy, settles the glazing, and merges erin's
# copy into it: the same markups become one, her new one joins, and the
# glazing's status, changed in both, is a conflict kept from the copy modified
# last, with both entries in its history. Then the summary page and the
# markups as web annotations; the merged document is saved for the next
# session (./tessel demo --open level-1-review.json).
open level-1-review.json
reviewer alice
status glazing Done
merge level-1-review-erin.json
history glazing
markups
summary level-1-review.html
export level-1-review.jsonld
save level-1-review.json
)";

} // namespace

// Hands out a view of the constant text, without a copy and valid for the whole run. The order of
// the lines matters to whoever edits them: a markup is created before other lines refer to it, an
// undo directly follows the step that it takes back, and each file is saved before a line opens or
// merges it. Opening drops the undo steps, so no undo may rely on work done before an open.
std::wstring_view defaultSession()
{
    return kSession;
}

} // namespace demo
