# moc for a target that declares Q_OBJECT classes. With Ninja, the generator's
# step reruns only when a file it scanned before changes, so after a file is
# added (and CMake reruns for it) the new file's moc output would be missing:
# every configure therefore lets the step run once more, which rewrites
# nothing that is unchanged.
function(qzv_automoc target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  get_target_property(binary_dir ${target} BINARY_DIR)
  file(REMOVE ${binary_dir}/${target}_autogen/timestamp)
endfunction()
