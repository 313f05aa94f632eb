# Sourced by the scripts that build libraries from Debian's own source packages
# (scripts/windows-libs.sh, fuzz/libs.sh). POSIX sh. The caller sets:
#   apt_dir   a private apt folder (its own sources, lists and cache), kept between runs
#   log       the file the tools' output goes to
# The source entries are made from the mirrors the machine already uses; the system's
# sources, lists and cache stay as they are.

apt_private() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

# Refreshes the private index of source packages. Without a network the index of an
# earlier run serves; without one either, this fails.
debian_sources_update() {
  rm -rf "$apt_dir/sources"
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources/machine.list"
  done
  apt_private update >>"$log" 2>&1 && return 0
  if ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
    echo "debian-sources: the source index could not be refreshed; using the last one" >&2
    return 0
  fi
  tail -20 "$log" >&2
  return 1
}

# debian_source_version NAME UPSTREAM: the newest Debian version of source package NAME
# that the index offers for upstream version UPSTREAM (security uploads included: the
# versions they replace leave the mirror).
debian_source_version() {
  _ds_newest=""
  for _ds_v in $(apt-cache -o Dir::Etc::SourceList=/dev/null \
      -o Dir::Etc::SourceParts="$apt_dir/sources" -o Dir::State::Lists="$apt_dir/lists" \
      -o Dir::Cache="$apt_dir/cache" showsrc "$1" 2>>"$log" | sed -n 's/^Version: //p'); do
    _ds_plain=${_ds_v#*:}
    [ "${_ds_plain%-*}" = "$2" ] || continue
    if [ -z "$_ds_newest" ] || dpkg --compare-versions "$_ds_v" gt "$_ds_newest"; then
      _ds_newest=$_ds_v
    fi
  done
  if [ -z "$_ds_newest" ]; then
    echo "debian-sources: the mirror offers no source of $1 $2" >&2
    return 1
  fi
  echo "$_ds_newest"
}

# debian_source_unpack NAME=VERSION DIR: downloads and unpacks the source into DIR and
# prints the unpacked folder.
debian_source_unpack() {
  _ds_name=${1%%=*}
  _ds_version=${1#*=}
  _ds_plain=${_ds_version#*:}
  _ds_upstream=${_ds_plain%-*}
  (cd "$2" && apt_private source --download-only "$1") >>"$log" 2>&1 ||
    { tail -20 "$log" >&2; return 1; }
  _ds_dir="$2/$_ds_name-$_ds_upstream"
  rm -rf "$_ds_dir"
  dpkg-source --no-check -x "$2/${_ds_name}_${_ds_plain}.dsc" "$_ds_dir" >>"$log" 2>&1 ||
    { tail -20 "$log" >&2; return 1; }
  echo "$_ds_dir"
}
