# What the minimum host prints, read by OutsideBuild.sh: the steps in their order, each a line of
# its own: two markups made, the status read back, the report of both, the deletion (the metadata
# then answers E_FAIL) and the report without it, the undo and the report of both again, and what
# the listeners heard.
expected=(
    '^created markup 1 __Markup_Instance_Id__[0-9]+$'
    '^created markup 2 __Markup_Instance_Id__[0-9]+$'
    '^status of markup 1: Done$'
    '^report:$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^Polygon Cloud,"Duct route too low",.*,<None>,'
    '^deleted markup 2: get_Status answers 0x80004005, the document holds 1 instance\(s\)$'
    '^report:$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^restored markup 2: Duct route too low$'
    '^report:$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^Polygon Cloud,"Duct route too low",.*,<None>,'
    '^heard 3 creation\(s\), [1-9][0-9]* modification\(s\), 1 deletion\(s\)$'
)
# The report after the deletion holds the one markup left.
check_answers() {
    local deletion_report
    deletion_report=$(sed -n '/^deleted markup/,/^restored markup/p' "$work/answers" | grep -c 'Cloud,')
    [ "$deletion_report" -eq 1 ] || fail "the report after the deletion holds $deletion_report markups, not 1"
}
