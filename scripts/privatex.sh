# Sourced: starts a private X server for this script alone, points DISPLAY
# at it and gives Qt a runtime folder of its own; both go when the script
# ends.
private_x_display=$(mktemp)
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb
Xvfb -displayfd 3 -screen 0 "${PRIVATE_X_SCREEN:-1280x800x24}" -nolisten tcp 3>"$private_x_display" &
private_x_server=$!
trap 'kill $private_x_server 2>/dev/null; rm -rf "$private_x_display" "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 100); do
    [[ -s "$private_x_display" ]] && break
    sleep 0.05
done
export DISPLAY=":$(cat "$private_x_display")"
