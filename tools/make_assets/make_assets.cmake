# make_assets: paints the pictures and synthesises the sounds of src/assets/data.
# Included from src/assets/assets.cmake.

set(MAKE_ASSETS_DIR "${CMAKE_CURRENT_LIST_DIR}")

add_executable(make_assets
    "${MAKE_ASSETS_DIR}/Main.cpp"
    "${MAKE_ASSETS_DIR}/Paint.cpp"
    "${MAKE_ASSETS_DIR}/Quantise.cpp"
    "${MAKE_ASSETS_DIR}/Art.cpp"
    "${MAKE_ASSETS_DIR}/Parts.cpp"
    "${MAKE_ASSETS_DIR}/ShipArt.cpp"
    "${MAKE_ASSETS_DIR}/GunshipArt.cpp"
    "${MAKE_ASSETS_DIR}/SpaceArt.cpp"
    "${MAKE_ASSETS_DIR}/EffectArt.cpp"
    "${MAKE_ASSETS_DIR}/Sounds.cpp"
    "${MAKE_ASSETS_DIR}/ContactSheet.cpp"
    "${MAKE_ASSETS_DIR}/Icons.cpp"
    "${MAKE_ASSETS_DIR}/NoEmbeddedFiles.cpp"
    "${VELKARON_ASSETS_DIR}/Catalogue.cpp"
    "${VELKARON_ASSETS_DIR}/Bmp.cpp"
    "${VELKARON_ASSETS_DIR}/Wav.cpp")
target_include_directories(make_assets PRIVATE "${VELKARON_ASSETS_DIR}/..")
target_compile_features(make_assets PRIVATE cxx_std_20)
# The committed files must come out bit for bit on every build: no fused multiply-adds, whatever
# the target machine offers.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(make_assets PRIVATE -ffp-contract=off)
endif()

# Rewrites src/assets/data from the tool; run it after changing the art or the sounds.
add_custom_target(assets
    COMMAND make_assets "${VELKARON_ASSETS_DIR}/data"
    COMMENT "Remaking the built-in pictures and sounds"
    VERBATIM)
