# Sourced: starts a private headless Wayland compositor (weston, drawing
# in memory so that its screen can be saved), with an X server of its own
# for X11 programs (Xwayland) when PRIVATE_XWAYLAND=1; points
# WAYLAND_DISPLAY, and DISPLAY for Xwayland, at them and gives them a
# runtime folder of their own. All of it goes when the script ends.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
private_wayland_socket=tallyvane-$$
private_wayland_log=$XDG_RUNTIME_DIR/weston.log
private_wayland_options=(--backend=headless-backend.so --use-pixman
    --width="${PRIVATE_WAYLAND_WIDTH:-1280}" --height="${PRIVATE_WAYLAND_HEIGHT:-800}"
    --socket="$private_wayland_socket" --idle-time=0 --log="$private_wayland_log"
    # lets weston-screenshooter save the screen
    --debug)
[[ "${PRIVATE_XWAYLAND:-0}" == 1 ]] && private_wayland_options+=(--xwayland)
weston "${private_wayland_options[@]}" >/dev/null 2>&1 &
private_wayland_server=$!
trap 'kill $private_wayland_server 2>/dev/null; wait $private_wayland_server 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 200); do
    [[ -S "$XDG_RUNTIME_DIR/$private_wayland_socket" ]] &&
        { [[ "${PRIVATE_XWAYLAND:-0}" != 1 ]] || grep -q "xserver listening on display" "$private_wayland_log"; } &&
        break
    sleep 0.05
done
if [[ ! -S "$XDG_RUNTIME_DIR/$private_wayland_socket" ]]; then
    echo "privatewayland.sh: weston did not start:" >&2
    cat "$private_wayland_log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=$private_wayland_socket
unset DISPLAY
if [[ "${PRIVATE_XWAYLAND:-0}" == 1 ]]; then
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$private_wayland_log" | head -n 1)
    export DISPLAY
fi
