# Set-up, build, run and test. Every target installs what it needs first.
BUILD ?= build
PROFILE ?= local
JOBS ?= $(shell nproc)
# A Node.js that scripts/node-toolchain.sh keeps in the build folder comes first for every step.
export PATH := $(abspath $(BUILD))/node/bin:$(PATH)

.PHONY: deps build package run test test-native test-client test-e2e bench media

deps:
	@bash scripts/install-deps.sh $(BUILD)
	@cd client && { [ -d node_modules ] && [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVORA_PROFILE=$(PROFILE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The Debian package and the per-user archive, in $(BUILD)/packages.
package: build
	@bash scripts/package.sh $(BUILD)

media: build
	@bash scripts/demo-media.sh $(BUILD)/demo-media

run: media
	@bash scripts/run.sh $(BUILD)

test: media
	@bash scripts/test.sh $(BUILD)

test-native: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-client: deps
	@cd client && npx vitest run && npx eslint .

test-e2e: media
	@bash tests/e2e/run.sh $(BUILD)

bench: media
	@bash bench/run.sh $(BUILD)
