# Sourced by the per-frame benches: prints one frame's profile from two runs' per-symbol counts
# (lines "COUNT SYMBOL", what helpers spent for a symbol as "COUNT >SYMBOL"), FRAMES frames apart.
# print_frame_profile NAME SHORT_RUN LONG_RUN FRAMES LIMIT
print_frame_profile() {
  local name=$1 short=$2 long=$3 frames=$4 limit=$5 demangle=cat
  command -v c++filt > /dev/null && demangle=c++filt
  local frame
  frame=$(awk -v extra="$frames" 'NR == FNR { a[$2] = $1; next } { d = ($1 - a[$2]) / extra; if (d >= 1) printf "%12d %s\n", d, $2 }' \
    "$short" "$long" | sort -rn)
  echo "== $name: ARM instructions per frame by symbol (its own code)"
  grep -v ' >' <<< "$frame" | head -n "$limit" | $demangle
  echo "== $name: ARM instructions per frame in helpers and libraries, by the symbol calling them"
  grep ' >' <<< "$frame" | sed 's/ >/ /' | head -n "$limit" | $demangle
}
