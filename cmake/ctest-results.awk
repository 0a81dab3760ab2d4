# ctest-results.awk: reads what ctest printed of a run (its output with --output-on-failure) and
# prints one line "PASSED FAILED SKIPPED DISABLED RESULTS TOTAL" (RESULTS: the tests whose result
# ctest printed; TOTAL: the tests it was to run, -1 when it found none), then, for each test that
# failed, a line "NAME (HOW)" and the last TAIL_LINES lines of its output, indented (what ctest
# printed before its result, such as its failed fixture, included). A test that
# did not pass and was neither skipped nor disabled failed: a timeout, a crash, a test not run
# for its failed fixture, a program that was not found.
#   awk -v tail_lines=N -f ctest-results.awk LOG
function flush() {
    if (current == "") return
    while (kept > 0 && lines[kept] == "") kept--
    report = report current "\n"
    first = kept > tail_lines ? kept - tail_lines + 1 : 1
    for (i = first; i <= kept; i++) report = report "    | " lines[i] "\n"
    if (kept == 0) report = report "    | (no output)\n"
    current = ""
    kept = 0
}
# A result: "  7/10 Test #10: NAME ......***Not Run   0.00 sec".
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    flush()
    line = $0
    sub(/^ *[0-9]+\//, "", line)
    total = line + 0
    sub(/^[0-9]+ Test +#[0-9]+: /, "", line)
    sub(/ +[0-9.]+ sec$/, "", line)
    results++
    how = index(line, "***") ? substr(line, index(line, "***") + 3) : "Passed"
    name = index(line, "***") ? substr(line, 1, index(line, "***") - 1) : line
    sub(/ +Passed$/, "", name)
    sub(/ \.*$/, "", name)
    sub(/ +$/, "", name)
    if (how == "Passed") passed++
    else if (how == "Skipped") skipped++
    else if (how == "Not Run (Disabled)") disabled++
    else {
        failed++
        current = name " (" how ")"
        for (i = 1; i <= pending; i++) lines[++kept] = before[i]
    }
    pending = 0
    next
}
/^ +Start +[0-9]+: / { flush(); pending = 0; next }
/^No tests were found!!!$/ { none = 1; next }
/^[0-9]+% tests passed, / || /^Total Test time / { flush(); pending = 0; next }
current != "" { lines[++kept] = $0; next }
$0 != "" { before[++pending] = $0 }
END {
    flush()
    if (none && results == 0) total = -1
    printf "%d %d %d %d %d %d\n", passed, failed, skipped, disabled, results, total
    printf "%s", report
}
