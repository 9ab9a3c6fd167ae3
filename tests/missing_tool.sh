# Sourced by the test scripts: what they do when something they need is
# missing here. CI sets the variable CI, and there ./test has installed
# everything the tests need: the same want fails the test instead.

# missing WHAT: says so and goes on; under CI, fails (exit 1).
missing() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL: CI is set, and there this must not be missing: $*"
    exit 1
  fi
  echo "SKIP: $*"
}

# skip WHAT: ends the test as skipped (exit 77, its SKIP_RETURN_CODE); under CI, fails.
skip() {
  missing "$@"
  exit 77
}
