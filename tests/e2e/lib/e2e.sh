# What the e2e scripts share, sourced by each as `source "$here/lib/e2e.sh"` ($here: the e2e folder,
# the second argument CTest passes): the script lines of the new-game opening and of a launch.
# lib/payout.py holds the payout check the flight scripts share.

# script_new_game [FRAMES]: past the loading screen and the menu into a new game, then FRAMES more
# (5 unless given).
script_new_game() {
  printf 'wait 60\nclick btnNewGame\nwait %s\n' "${1:-5}"
}

# script_launch X Y: press on the mouse resting in its pouch, pull it to the world point (X, Y) and
# let go there.
script_launch() {
  printf 'pointer-down w:0 54.5\nwait 1\npointer-move w:%s %s\nwait 3\npointer-up w:%s %s\n' "$1" "$2" "$1" "$2"
}
