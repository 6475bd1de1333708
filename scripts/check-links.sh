#!/usr/bin/env bash
# Checks every relative link of README.md and docs/*.md: the file (or folder) it points to
# exists, and an anchor (#heading) names a heading of the page it points to (GitHub's way of
# making anchors: lower case, punctuation dropped, spaces as hyphens, -1, -2 ... for repeats).
# Links with a scheme (https:, mailto:) are not followed. Text in code (fenced blocks and
# `spans`) holds no links. Exit status 1, with one line per broken link, when any is broken.
# Usage: scripts/check-links.sh [FILE.md ...]   (default: README.md docs/*.md)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

shopt -s nullglob
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(README.md docs/*.md)

# The page's lines with fenced code blocks emptied (so line numbers stay).
unfenced() {
  awk '/^[[:space:]]*(```|~~~)/ { fenced = !fenced; print ""; next } fenced { print ""; next } { print }' "$1"
}
# The page's text without code: inline code spans removed too.
prose() {
  unfenced "$1" | sed -E 's/``[^`]*``//g; s/`[^`]*`//g'
}

# The anchors of a page's headings, one a line.
anchors() {
  unfenced "$1" | sed -n -E 's/^#{1,6}[[:space:]]+(.*[^[:space:]#])[[:space:]#]*$/\1/p' |
    sed -E 's/<[^>]*>//g; s/\[([^]]*)\]\([^)]*\)/\1/g' |
    tr '[:upper:]' '[:lower:]' |
    sed -E 's/[^[:alnum:] _-]//g; s/ /-/g' |
    awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

broken=0
for page in "${pages[@]}"; do
  dir=$(dirname "$page")
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    # Inline links and pictures: [text](target) or [text](target "title").
    while IFS= read -r link; do
      [ -n "$link" ] || continue
      target=${link#*](}
      target=${target%)}
      target=${target%% \"*}
      target=${target#<}
      target=${target%>}
      case "$target" in
        '' | *://* | mailto:*) continue ;;
      esac
      file=${target%%#*}
      anchor=
      [[ "$target" == *#* ]] && anchor=${target#*#}
      if [ -z "$file" ]; then
        resolved=$page
      else
        resolved="$dir/$file"
      fi
      if [ ! -e "$resolved" ]; then
        echo "check-links: $page:$lineno: link ($target) points to $resolved, which does not exist" >&2
        broken=$((broken + 1))
        continue
      fi
      if [ -n "$anchor" ] && [[ "$resolved" == *.md ]] && ! anchors "$resolved" | grep -qxF -- "$anchor"; then
        echo "check-links: $page:$lineno: link ($target): $resolved has no heading with the anchor #$anchor" >&2
        broken=$((broken + 1))
      fi
    done < <(grep -oE '\]\([^)[:space:]]*( "[^"]*")?\)' <<<"$line" || true)
  done < <(prose "$page")
done

if [ "$broken" -ne 0 ]; then
  echo "check-links: $broken broken link(s) in ${pages[*]}" >&2
  exit 1
fi
echo "check-links: every relative link of ${#pages[@]} page(s) points to a file (and heading) that exists"
