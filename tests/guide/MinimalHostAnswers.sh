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
# The report after the deletion holds the one markup left. Without the stand-ins beside it, the
# program, which links the sample viewer and with it the toolkit, does not start at all: the
# loader ends it with STATUS_DLL_NOT_FOUND, whose low byte is the Unix exit status under Wine.
# The guide says both.
check_answers() {
    local deletion_report runtime status not_found guide
    deletion_report=$(sed -n '/^deleted markup/,/^restored markup/p' "$work/answers" | grep -c 'Cloud,')
    [ "$deletion_report" -eq 1 ] || fail "the report after the deletion holds $deletion_report markups, not 1"
    mkdir "$work/bare"
    cp "$work/host-build/$program.exe" "$work/bare/"
    for runtime in "$sdk"/bin/lib*.dll; do
        cp "$runtime" "$work/bare/"
    done
    "$wine" "$work/bare/$program.exe" </dev/null >"$work/bare-output" 2>&1
    status=$?
    not_found=$((0xC0000135 & 0xFF))
    [ "$status" -eq "$not_found" ] ||
        fail "without the stand-ins the minimum host ended with $status, not $not_found (0xC0000135): $(cat "$work/bare-output")"
    guide=$sdk/docs/hosts.md
    grep -qF '0xC0000135 (`STATUS_DLL_NOT_FOUND`)' "$guide" && grep -qF "exit status is $not_found" "$guide" ||
        fail "docs/hosts.md does not give the loader's answer 0xC0000135 and the exit status $not_found"
    echo "without the stand-ins the minimum host does not start: exit status $status (0xC0000135)"
}
