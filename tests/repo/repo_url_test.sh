#!/usr/bin/env bash
# The source's address (scripts/build-ios --repo-url, or VANTLE_REPO_URL): a
# plain http(s) address goes into the packages' depiction and icon fields,
# with one trailing slash; anything that could break a control field or a page
# is refused with status 2 before any folder is made.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
problem() { echo "FAIL: $*" >&2; status=1; }

for url in 'http://host/a b' 'http://host/?q=1' 'ftp://host/' 'http://host/"x' 'http://host/|x' \
  $'http://host/\nIcon: http://elsewhere/' '' 'host/repo'; do
  set +e
  message=$(VANTLE_REPO_URL=ignored "$root/scripts/build-ios" --repo-url "$url" "$work/out" 2>&1 >/dev/null)
  code=$?
  set -e
  [ $code -eq 2 ] || problem "--repo-url '$url': status $code, not 2"
  [[ $message == *"not a plain http(s) address"* ]] || problem "--repo-url '$url': said '$message'"
  [ ! -e "$work/out" ] || problem "--repo-url '$url' made the build folder"
done

# A good address, without its trailing slash, in the kit's package.
mkdir -p "$work/TessavinKit.framework"
echo binary >"$work/TessavinKit.framework/TessavinKit"
echo plist >"$work/TessavinKit.framework/Info.plist"
deb=$(VANTLE_REPO_URL=https://example.invalid:8443/tweaks/vantle "$root/ios/make-kit-deb" \
  "$work/TessavinKit.framework" "$work" rootless)
base=https://example.invalid:8443/tweaks/vantle/depictions/com.tessavin.tessavinkit
for field in "Depiction|$base/index.html" "SileoDepiction|$base/depiction.json" "Icon|$base/icon.png"; do
  found=$(dpkg-deb -f "$deb" "${field%%|*}")
  [ "$found" = "${field#*|}" ] || problem "${field%%|*}: '$found', not '${field#*|}'"
done
[ $status -eq 0 ] && echo "repo_url_test: addresses checked"
exit $status
