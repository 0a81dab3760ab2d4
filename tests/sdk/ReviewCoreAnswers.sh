# What the review core's program prints, read by tests/guide/OutsideBuild.sh: the set-up, two
# markups made (the second a reply), the report of both, a creation and a removal made to fail
# that change nothing, a removal, and the three steps undone, the last first, each followed by
# the document's state and the report.
expected=(
    '^set up: Tessel\.MetaDataFactory\.1 and Tessel\.IdMap\.1$'
    '^created markup 1 __Markup_Instance_Id__[0-9]+$'
    '^created markup 2 __Markup_Instance_Id__[0-9]+, a reply to markup 1$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^Polygon Cloud,"Duct route too low",'
    '^creation refused: CreateMetaData failed with 0x8[0-9A-F]{7}$'
    '^the document holds 2 instance\(s\), 2 step\(s\) to undo$'
    '^removal refused: DeleteMetaData failed with 0x8[0-9A-F]{7}$'
    '^the document holds 2 instance\(s\), 2 step\(s\) to undo$'
    '^removed markup 2$'
    '^the document holds 1 instance\(s\), 3 step\(s\) to undo$'
    '^undone$'
    '^the document holds 2 instance\(s\), 2 step\(s\) to undo$'
    '^Polygon Cloud,"Duct route too low",'
    '^undone$'
    '^the document holds 1 instance\(s\), 1 step\(s\) to undo$'
    '^undone$'
    '^the document holds 0 instance\(s\), 0 step\(s\) to undo$'
    '^\(no markup mapped\)$'
    '^nothing left to undo$'
)
# The markups in each report, in order: both, both after the refused steps, the door alone after
# the removal, both once the removal is undone, the door alone once the reply's creation is, none.
check_answers() {
    local sizes
    sizes=$(awk '/^report:$/ { if (open) printf "%d ", n; open = 1; n = 0; next }
                 open && /Cloud,/ { n++; next }
                 open { printf "%d ", n; open = 0 }
                 END { if (open) printf "%d ", n }' "$work/answers")
    [ "$sizes" = "2 2 1 2 1 0 " ] || fail "the reports hold $sizes markups, not 2 2 1 2 1 0"
}
