#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: a contributor's run, as another user than root: in a fresh clone
#         of HEAD owned by nobody, with Debian's default PATH for a user
#         and nothing else of this environment, .ci/run install lint
#         release passes, the Node tools installed by the run
# needs:  git runuser
# writes: build/ci-log/user: the user's run's logs
. "$(dirname "$0")/../lib.sh"

home=$work/home
mkdir -p "$home"
git clone -q . "$home/tiered"
# The run's logs stay beside this stage's, where nobody can reach them:
# not in a clone inside a folder of mode 700, as mktemp makes them.
logs=$(keep_folder)
chown -R nobody:nogroup "$home" "$logs"
if ! runuser -u nobody -- test -w "$logs"; then
    echo "user: the run's logs go with this run, as nobody cannot reach $logs"
    logs=$home/logs
fi
# The run's word goes along, so that an interrupt of this run ends that
# one, and so do CI, under whose rules that run then is too, and the
# machine's settings for reaching the npm registry.
keep=(TIERED_CI_RUN="${TIERED_CI_RUN-}" CI="${CI-}" CI_LOGS="$logs")
for v in NODE_EXTRA_CA_CERTS HTTPS_PROXY https_proxy HTTP_PROXY http_proxy NO_PROXY no_proxy; do
    [[ -z ${!v-} ]] || keep+=("$v=${!v}")
done
check "a run by nobody of install, lint and release" runuser -u nobody -- env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 "${keep[@]}" \
    bash -c 'cd "$HOME/tiered" && .ci/run install lint release' </dev/null
