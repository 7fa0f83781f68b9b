# Every fuzz target: its name (fuzz/<name>.cpp), the longest input it tries, the libraries it needs, its dictionary
# (in fuzz/dict/), the file-name patterns of the test-written files that seed it and its folder of the shared corpus.
# Read by fuzz/CMakeLists.txt (the libFuzzer binaries) and tests/CMakeLists.txt (the replay of the regression
# inputs), each with its own tw_add_fuzz_target(name [MAX_LEN bytes] [LIBS libraries...] [DICT file]
# [SEEDS patterns...] [CORPUS folder]).
#
# MAX_LEN bounds a target whose longer inputs reach nothing new and only cost time (longer seeds are cut to it): a
# text or script of a few kilobytes holds every construct, an image or sound of 16 KiB every chunk and encoding, a
# grid the largest map the target makes (32 x 64 cells and the width byte), an object list its 18500 ids and
# some objects. A target without one takes libFuzzer's own bound, its longest seed (a saved park, a sun image).
tw_add_fuzz_target(params MAX_LEN 4096 DICT params.dict SEEDS *.pis)
tw_add_fuzz_target(save_stream MAX_LEN 4096 SEEDS *.sav)
tw_add_fuzz_target(text_table MAX_LEN 4096 DICT text_table.dict SEEDS text*.ble)
tw_add_fuzz_target(text_file MAX_LEN 8192 DICT text_file.dict SEEDS *.uni)
tw_add_fuzz_target(options MAX_LEN 4096 DICT options.dict SEEDS *.ini CORPUS ini)
tw_add_fuzz_target(tga MAX_LEN 16384 SEEDS *.tga CORPUS tga)
tw_add_fuzz_target(dds MAX_LEN 16384 SEEDS *.dds CORPUS dds)
tw_add_fuzz_target(ddt SEEDS *.ddt)
tw_add_fuzz_target(texture_bank MAX_LEN 16384 SEEDS *tex.hdr)
tw_add_fuzz_target(sample_bank MAX_LEN 16384 SEEDS bank.hdr)
tw_add_fuzz_target(wav MAX_LEN 16384 SEEDS *.wav CORPUS wav)
tw_add_fuzz_target(mp3 MAX_LEN 16384 SEEDS *.mp3 CORPUS mp3)
tw_add_fuzz_target(mpeg MAX_LEN 16384 SEEDS *.mpg *.mpeg *.m1v CORPUS mpeg)
tw_add_fuzz_target(ttb MAX_LEN 4096 SEEDS *.ttb)
tw_add_fuzz_target(font MAX_LEN 8192 SEEDS *.Dat)
tw_add_fuzz_target(tm MAX_LEN 16384 LIBS tmtool_lib DICT tm.dict SEEDS *.tm)
tw_add_fuzz_target(opt_model MAX_LEN 16384 SEEDS *.opt)
tw_add_fuzz_target(data_script MAX_LEN 4096 LIBS scripts DICT data_script.dict SEEDS mrv*.ble guest*.ble)
tw_add_fuzz_target(anim_show_lists MAX_LEN 4096 LIBS scripts DICT anim_show_lists.dict SEEDS *animlist.ble *shows.ble)
tw_add_fuzz_target(path_tiles MAX_LEN 8192 LIBS world DICT path_tiles.dict SEEDS *tiles.ble *path.ble)
tw_add_fuzz_target(grid MAX_LEN 8193 LIBS world SEEDS *grid*)
tw_add_fuzz_target(object_manager MAX_LEN 98304 LIBS world SEEDS *.sav)
tw_add_fuzz_target(scene_object MAX_LEN 4096 SEEDS *.sav)
tw_add_fuzz_target(object_script MAX_LEN 8192 LIBS scripts DICT object_script.dict SEEDS *.ble)
tw_add_fuzz_target(world_script MAX_LEN 4096 LIBS scripts DICT world_script.dict SEEDS world*.ble *world*.scr)
tw_add_fuzz_target(world_file MAX_LEN 4096 LIBS world DICT world_file.dict SEEDS park.pis World.pis)
tw_add_fuzz_target(world_script_park MAX_LEN 4096 LIBS world DICT world_script.dict SEEDS world*.ble *world*.scr)
tw_add_fuzz_target(gui_script MAX_LEN 8192 LIBS gui DICT gui_script.dict SEEDS MainMenu*.ble *gui*.ble)
tw_add_fuzz_target(sprite_bank MAX_LEN 16384 LIBS gui SEEDS *Sprites.fuzz)
tw_add_fuzz_target(walker MAX_LEN 16384 LIBS world SEEDS *.sav)
tw_add_fuzz_target(sun_colours LIBS world SEEDS sun.tga Suncols.tga)
tw_add_fuzz_target(sound_script MAX_LEN 4096 DICT sound_script.dict SEEDS Sounds.ble)
tw_add_fuzz_target(park_records MAX_LEN 8192 LIBS park SEEDS *.sav)
tw_add_fuzz_target(world_save LIBS park SEEDS park*.sav)
