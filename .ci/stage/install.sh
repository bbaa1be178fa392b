#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: installs what the other stages need: the install lines of
#         README.md, BUILDING.md and CONTRIBUTING.md (those of the stages
#         named, with others named), and the Node tools
# needs:  dpkg-query
# writes: the system's packages, as root; .ci/node/node_modules
#
# Outside CI it says what it would install, and installs only with --yes.
# Stopped, it lets the apt-get or dpkg command under way finish first: a
# dpkg cut short leaves a state to repair.
. "$(dirname "$0")/../lib.sh"

lines=$(sh .ci/commands.sh install "$(debian)" README.md BUILDING.md CONTRIBUTING.md)
[[ -n $lines ]] || fail "README.md, BUILDING.md and CONTRIBUTING.md give no install line"
# With other stages named, only the lines for them.
read -r -a others <<<"${CI_STAGES-}"
if ((${#others[@]} > 0)); then
    lines=$(awk -F '\t' -v named=" ${others[*]} " '
        $2 == "" { print $1; next }
        { n = split($2, stages, " "); for (i = 1; i <= n; i++) if (index(named, " " stages[i] " ")) { print $1; next } }' <<<"$lines")
else
    lines=$(cut -f 1 <<<"$lines")
fi
# Debian 12's own Node is too old for the Node tools; Node 20 may come
# from elsewhere.
if command -v npm >/dev/null; then
    lines=$(may_fail grep -v '^apt-get install -y nodejs npm$' <<<"$lines")
fi

# What the lines would install that is not installed.
missing=()
while read -r line; do
    eval "set -- ${line#apt-get install }" 2>/dev/null
    for p; do
        [[ $p != -* ]] || continue # an option to apt-get
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
done < <(may_fail grep '^apt-get install ' <<<"$lines")
while read -r arch; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || missing+=("the architecture $arch")
done < <(sed -n 's/^dpkg --add-architecture //p' <<<"$lines")

if ((${#missing[@]} > 0)); then
    if ! root; then
        fail "not installed: ${missing[*]}; as root, run .ci/run --yes install ${others[*]}"
    elif [[ ${CI-} != true && -z ${CI_YES-} ]]; then
        echo "this would run, as root:"
        echo "$lines"
        fail "not installed: ${missing[*]}; run .ci/run --yes install ${others[*]} to install them"
    fi
    echo "not installed: ${missing[*]}"
    # apt-get asks before it installs; CI has no one to answer.  Each
    # command runs in a session of its own, where an interrupt of the run
    # does not reach it, and the stage stops once it has ended.
    echo 'APT::Get::Assume-Yes "true";' >"$work/apt.conf"
    stopping=''
    trap 'stopping=1' INT TERM HUP
    unattended() {
        echo "+ $*"
        env DEBIAN_FRONTEND=noninteractive APT_CONFIG="$work/apt.conf" setsid -w sh -c "$*" </dev/null
        [[ -z $stopping ]] || fail "stopped, once '$*' had ended"
    }
    # The build records name the versions installed: brought up to the
    # archive's, a rebuild can install them again.
    unattended apt-get update
    unattended apt-get upgrade
    while IFS= read -r line; do
        unattended "$line"
    done <<<"$lines"
else
    echo "the Debian packages that the install lines name are installed"
fi
checked "the Debian packages of the install lines"

# The Node tools, which any user can install.
node=$((${#others[@]} == 0))
for s in "${others[@]}"; do
    needs "$s" node && node=1
done
if ((node)); then
    node_tools
    echo "the Node tools are installed in .ci/node/node_modules"
    checked "the Node tools"
fi
