# Shared by the scripts: runs a command under a virtual X server when there is no display,
# so the window tests can draw.
with_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "$@"
  else
    "$@"
  fi
}
