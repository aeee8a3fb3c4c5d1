# Sourced first by the tests of the Windows build, with the test's own arguments: the Windows
# build's game folder, then (for the tests that compare it with the Linux build) the Linux game
# folder and the source folder. They are made absolute in windows_dir, linux_dir and source_dir;
# wine is made ready for the Windows build (wine.sh), and the test has a scratch folder and its
# failures as tests/checks.sh gives them.
set -u
windows_dir=$(cd "$1" && pwd)
if [ $# -ge 2 ]; then
    linux_dir=$(cd "$2" && pwd)
fi
if [ $# -ge 3 ]; then
    source_dir=$(cd "$3" && pwd)
fi
WINE_GAME_DIR=$windows_dir
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
