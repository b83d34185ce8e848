# Sourced: defines emscripten_env DEPS_DIR, which exports what Debian's emscripten needs to build the
# dependencies and the game:
#   EM_CACHE   a writable copy of the packaged cache (frozen and read-only), DEPS_DIR/emcache
#   NODE_PATH  where Debian's acorn lives, for when another Node.js comes first on the PATH
emscripten_env() {
    em_cache=$(mkdir -p "$1" && cd "$1" && pwd)/emcache
    if [ ! -f "$em_cache/.copied" ]; then
        echo "Copying the emscripten cache to $em_cache" >&2
        rm -rf "$em_cache"
        cp -a /usr/share/emscripten/cache "$em_cache"
        : >"$em_cache/.copied"
    fi
    export EM_CACHE="$em_cache"
    case :${NODE_PATH:-}: in
        *:/usr/share/nodejs:*) ;;
        *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;;
    esac
}
